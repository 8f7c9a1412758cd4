/*
 * Checks how Injector fills the members a class declares in DeclareInjections, and how
 * InjectionAliasesParser builds the map those values come from. The fakes play two parts: some are
 * objects to bind, others are targets whose members ask for them. Bound joins the two: the parser
 * turns its objects into a map keyed by type, and the injector's resolver looks each requested
 * type up there, with null meaning unbound. The tests inject a target and compare its members with
 * the addresses of the bound objects, or check the exact error text.
 */
#include "core/attributes/injection_alias.h"
#include "core/exceptions/injection_exception.h"
#include "core/injection_aliases_parser.h"
#include "core/injector.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Fakes {

class ISound {
public:
    virtual ~ISound() = default;
};
class IMusic {
public:
    virtual ~IMusic() = default;
};
class Sound final : public Core::Attributes::Injectable, public ISound {
    CORE_INJECTION_ALIAS(ISound)
};
// Shares its alias with Sound, so binding one object of each class makes the parser report a
// duplicated alias.
class OtherSound final : public Core::Attributes::Injectable, public ISound {
    CORE_INJECTION_ALIAS(ISound)
};
// Claims an alias it does not implement.
class Liar final : public Core::Attributes::Injectable {
    CORE_INJECTION_ALIAS(IMusic)
};
class Tuning final : public Core::Attributes::Injectable { };
class Plain final : public Core::Attributes::Injectable { };

// Records the order members are filled in.
inline std::vector<std::string>* g_order = nullptr;

// Declares one member in each of two ways. ProtectedField also reaches objects of derived classes,
// while Field fills the member just when the object's own class is the declaring one, so _secret
// stays null in Dialog and Popup.
class View : public Core::Attributes::Injectable {
public:
    ISound* GetSound() const { return _sound; }
    Tuning* Secret() const { return _secret; }
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
    {
        inject.ProtectedField(&View::_sound);
        inject.Field(&View::_secret);
    }

protected:
    ISound* _sound = nullptr;

private:
    Tuning* _secret = nullptr;
};

class Dialog final : public View {
public:
    Tuning* GetTuning() const { return _tuning; }
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
    {
        // The base's declarations must be passed on by hand, because this override replaces them;
        // without the call a Dialog would get no sound.
        View::DeclareInjections(inject);
        inject.Field(&Dialog::_tuning);
    }

private:
    Tuning* _tuning = nullptr;
};

// A subclass that declares nothing of its own still gets the base's protected member.
class Popup final : public View { };

class Ordered final : public Core::Attributes::Injectable {
public:
    void SetSound(ISound* s)
    {
        _viaProperty = s;
        // The journal pointer is null unless a test has set it, so the setter also works where no
        // order is recorded.
        if (g_order) g_order->push_back("property");
    }
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
    {
        inject.Field(&Ordered::_tuning);
        inject.Property(&Ordered::SetSound);
    }
    Tuning* GetTuning() const { return _tuning; }
    ISound* ViaProperty() const { return _viaProperty; }

private:
    Tuning* _tuning = nullptr;
    ISound* _viaProperty = nullptr;
};

// Asks for the unbound IMusic before the bound Tuning. That order matters: a throwing injection
// stops before _tuning, and a lenient one goes past the gap and fills it.
class Needy final : public Core::Attributes::Injectable {
public:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
    {
        inject.Field(&Needy::_music);
        inject.Field(&Needy::_tuning);
    }
    IMusic* _music = nullptr;
    Tuning* _tuning = nullptr;
};

class ThrowingSetter final : public Core::Attributes::Injectable {
public:
    // Tuning is bound, so the lookup succeeds and the failure comes from the assignment itself;
    // this text must come back as the inner message.
    void SetTuning(Tuning*) { throw std::runtime_error("setter refused"); }
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
    {
        inject.Property(&ThrowingSetter::SetTuning);
    }
};

}  // namespace Fakes

namespace {

using Core::InjectionAliasesParser;
using Core::Injector;
using Core::Exceptions::InjectionException;
using namespace Fakes;

// Members are built in the order written, and the order is needed: the map takes the addresses of
// sound and tuning, and the injector's resolver reads the map. The resolver also captures this, so
// a copied Bound would still look in the first one's map.
struct Bound {
    Sound sound;
    Tuning tuning;
    // The true flag binds classes without an alias under their own type, which is how Tuning gets
    // into the map.
    Core::InjectionMap map = InjectionAliasesParser::GenerateInjectionMap({&sound, &tuning}, true);
    Injector injector{[this](const std::type_info& type) -> void* {
        auto it = map.find(type);
        return it == map.end() ? nullptr : it->second.pointer;
    }};
};

TEST(InjectionMap, AliasedObjectsAreBoundUnderTheirInterfaceOnly)
{
    Bound b;
    EXPECT_TRUE(b.map.contains(typeid(ISound)));
    // An alias replaces the class's own type as the key; it is not a second key beside it.
    EXPECT_FALSE(b.map.contains(typeid(Sound)));
    EXPECT_TRUE(b.map.contains(typeid(Tuning)));
    // The map's pointer has to be that of the ISound part of the object. Sound has two bases, so
    // this address may differ from that of the whole Sound, and a resolver returning void* has no
    // type left to adjust it by.
    EXPECT_EQ(static_cast<ISound*>(b.map.at(typeid(ISound)).pointer), static_cast<ISound*>(&b.sound));

    Core::InjectionMap onlyAliases = InjectionAliasesParser::GenerateInjectionMap({&b.sound, &b.tuning}, false);
    EXPECT_EQ(onlyAliases.size(), 1u) << "un-aliased objects are skipped without the default flag";
}

// Every failure of injection and of building the map, with its exact message.
TEST(Injection, EveryErrorMessage)
{
    // The message is compared whole. The inner text holds the cause behind a failed injection and
    // is empty for the errors the parser raises.
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string message;
        std::string inner;
    };
    Sound sound;
    OtherSound other;
    Liar liar;
    Plain plainA, plainB;
    Bound b;
    std::vector<Case> cases = {
        {"unbound member",
            [&] {
                Needy n;
                b.injector.InjectFields(n, true);
            },
            "Injection Error: Can't inject 'Fakes.IMusic' into 'Fakes.Needy'",
            "Could not resolve value for type: Fakes.IMusic"},
        {"failing assignment",
            [&] {
                ThrowingSetter t;
                b.injector.Inject(t, true);
            },
            "Injection Error: Can't inject 'Fakes.Tuning' into 'Fakes.ThrowingSetter'", "setter refused"},
        {"alias not implemented", [&] { InjectionAliasesParser::GenerateInjectionMap({&liar}, true); },
            "Alias type 'Fakes.IMusic' is not assignable from 'Fakes.Liar'", ""},
        {"alias duplicated",
            [&] {
                InjectionAliasesParser::GenerateInjectionMap({&sound, &other}, true);
            },
            "Alias type 'Fakes.ISound' is duplicated in classes 'Fakes.Sound' and 'Fakes.OtherSound'", ""},
    };
    for (const Case& c : cases) {
        // Other exception types are not caught here, so they reach GoogleTest and fail the test.
        try {
            c.run();
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const InjectionException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
            EXPECT_EQ(e.InnerMessage(), c.inner) << c.what;
        }
    }
    // Two objects of one class without an alias collide on the class itself. That raises
    // std::invalid_argument, not InjectionException, so the case stands outside the table.
    try {
        InjectionAliasesParser::GenerateInjectionMap({&plainA, &plainB}, true);
        ADD_FAILURE() << "duplicate class: nothing thrown";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "An item with the same key has already been added. Key: Fakes.Plain");
    }
}

TEST(Injection, ThrowingStopsAtTheFailureAndNonThrowingFillsTheRest)
{
    Bound b;
    Needy throwing;
    EXPECT_THROW(b.injector.InjectFields(throwing, true), InjectionException);
    EXPECT_EQ(throwing._tuning, nullptr) << "members after the failure stay unfilled";

    // A new target is used, so nothing the throwing call did can show up in the lenient result.
    Needy lenient;
    b.injector.InjectFields(lenient, false);
    EXPECT_EQ(lenient._music, nullptr);
    EXPECT_EQ(lenient._tuning, &b.tuning);
}

TEST(Injection, InheritedProtectedMembersAreFilledAndBasePrivateOnesAreNot)
{
    Bound b;
    Dialog dialog;
    b.injector.Inject(dialog, true);
    EXPECT_EQ(dialog.GetSound(), &b.sound);
    EXPECT_EQ(dialog.GetTuning(), &b.tuning);
    // The injection ran in throwing mode and still passed, so a private base member is skipped and
    // does not count as an unresolved one.
    EXPECT_EQ(dialog.Secret(), nullptr);

    Popup popup;
    b.injector.Inject(popup, true);
    EXPECT_EQ(popup.GetSound(), &b.sound);
    EXPECT_EQ(popup.Secret(), nullptr);

    View view;
    b.injector.Inject(view, true);
    EXPECT_EQ(view.Secret(), &b.tuning) << "the declaring class gets its own private members";
}

TEST(Injection, ExactTypesOnly)
{
    Bound b;
    // Asks for the class Sound itself. The bound object is a Sound, but its key is ISound, and the
    // injector does not search the bound objects for one that would fit.
    struct WantsConcrete final : Core::Attributes::Injectable {
        Sound* _sound = nullptr;
        void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
        {
            inject.Field(&WantsConcrete::_sound);
        }
    } wants;
    EXPECT_THROW(b.injector.Inject(wants, true), InjectionException) << "Sound is bound as ISound only";
}

TEST(Injection, InjectorFillsPropertiesFirst)
{
    Bound b;
    std::vector<std::string> order;
    g_order = &order;
    Ordered o;
    b.injector.Inject(o, true);
    // The journal is a local vector, so the global must be cleared before the test returns, or a
    // later SetSound would write to a dead object.
    g_order = nullptr;
    EXPECT_EQ(o.GetTuning(), &b.tuning);
    EXPECT_EQ(o.ViaProperty(), &b.sound);
    EXPECT_EQ(order, std::vector<std::string>{"property"});
    // Must be an ASSERT, since the next check dereferences the result. The declared members split
    // into one field and one property.
    ASSERT_NE(b.injector.GetInjectableFields(o), nullptr);
    EXPECT_EQ(b.injector.GetInjectableFields(o)->size(), 1u);
    EXPECT_EQ(b.injector.GetInjectableProps(o)->size(), 1u);
}

TEST(Injection, EachClassIsScannedOnceEvenWithoutMembers)
{
    Bound b;
    Plain p1, p2;
    b.injector.Inject(p1, true);
    EXPECT_EQ(b.injector.ScanCount(), 1u);
    // A class with no fields gives null, not an empty list. The count below stays at 1, so that
    // result is remembered too and a second Plain causes no new scan.
    EXPECT_EQ(b.injector.GetInjectableFields(p2), nullptr);
    b.injector.Inject(p2, true);
    EXPECT_EQ(b.injector.ScanCount(), 1u);
}

TEST(Injection, ArgumentsAreAssignedByExactRuntimeType)
{
    // This resolver finds nothing, so whatever gets filled must come from the argument list.
    Injector none([](const std::type_info&) -> void* { return nullptr; });
    Tuning tuning;
    Sound sound;
    Needy n;
    none.Inject(n, {&sound, &tuning});
    EXPECT_EQ(n._tuning, &tuning);
    // No argument is bound to IMusic, and this form of Inject leaves the member null without
    // throwing.
    EXPECT_EQ(n._music, nullptr);
}

}  // namespace
