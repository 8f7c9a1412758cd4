#pragma once
// A shared library opened at run time (dlopen), for a library the program should not load at
// exec: the picture and notification libraries open when first needed. Once open it stays loaded
// for the rest of the process, so the functions found in it stay valid.

#include <dlfcn.h>

#include <string>

namespace Engine {

class SharedLibrary {
public:
    // Opens `file` (a soname, or a path); Opened() tells whether it did, Error() why not.
    explicit SharedLibrary(const char* file)
        : _handle(dlopen(file, RTLD_NOW | RTLD_LOCAL))
    {
        if (!_handle) {
            const char* error = dlerror();
            _error = error ? error : "unknown error";
        }
    }

    bool Opened() const { return _handle != nullptr; }
    const std::string& Error() const { return _error; }

    // Sets `function` to the library's symbol `name`; answers whether it was there.
    template <class F> bool Find(F& function, const char* name) const
    {
        function = _handle ? reinterpret_cast<F>(dlsym(_handle, name)) : nullptr;
        return function != nullptr;
    }

    // Unloads a library that turned out not to be the one wanted.
    void Close()
    {
        if (_handle) dlclose(_handle);
        _handle = nullptr;
    }

private:
    void* _handle;
    std::string _error;
};

}  // namespace Engine
