#pragma once
// The outcome of an operation that may fail: an error, or nothing, and for OperationResult<T>
// the data it produced. OperationResult<> is the form without data.

#include <any>
#include <exception>
#include <stdexcept>
#include <string>

namespace Core {

class IOperationResult {
public:
    virtual ~IOperationResult() = default;
    virtual const std::exception_ptr& Error() const = 0;
    virtual void SetError(std::exception_ptr error) = 0;
    virtual bool Success() const = 0;
    virtual std::any GetData() const = 0;
    virtual void Reset() = 0;
    virtual void SetData(const std::any& data) = 0;

    // The error's message, or empty.
    std::string ErrorMessage() const
    {
        if (!Error()) return {};
        try {
            std::rethrow_exception(Error());
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown error";
        }
    }
};

template <class T = void> class OperationResult final : public IOperationResult {
public:
    const std::exception_ptr& Error() const override { return _error; }
    void SetError(std::exception_ptr error) override { _error = std::move(error); }
    bool Success() const override { return !_error; }
    std::any GetData() const override { return Data; }
    void Reset() override
    {
        Data = T{};
        _error = nullptr;
    }
    // Throws std::bad_any_cast, keeping Data, when `data` is not a T.
    void SetData(const std::any& data) override { Data = std::any_cast<T>(data); }

    T Data{};

private:
    std::exception_ptr _error;
};

template <> class OperationResult<void> final : public IOperationResult {
public:
    const std::exception_ptr& Error() const override { return _error; }
    void SetError(std::exception_ptr error) override { _error = std::move(error); }
    bool Success() const override { return !_error; }
    std::any GetData() const override { return {}; }
    void Reset() override { _error = nullptr; }
    void SetData(const std::any&) override { }

private:
    std::exception_ptr _error;
};

}  // namespace Core
