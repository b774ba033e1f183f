/*
 * Loads small test plug-ins through PDSFactory and checks the two entry points it exposes, the
 * errors it raises and who owns the loader. A factory is built from a plug-in name or from an
 * existing PDynamicLoader, and its function pointers are cast to the plug-in's signatures before
 * use. Failures are told apart by error id, message text and the list of locations, which shows
 * whether the loader or the factory raised the error and who passed it on.
 */
#include <gtest/gtest.h>

#include <string>

#include "PDSFactory.h"
#include "PDynamicLoader.h"
#include "TQException.h"
#include "TQNVPair.h"

namespace {

using CreateObject = void* (*)(const char*);
using CreateObjectWithConfig = void* (*)(const char*, const char*);

// Gives a marker for an index past the end, so a missing location fails the comparison instead of
// being read out of range.
std::string functionAt(const TQExceptionBase& e, unsigned long i) {
    return i < e.locationCount() ? e.locationAtIndex(i)->functionName() : "<none>";
}

}  // namespace

TEST(PDSFactory, OpensPluginByBareNameAndCreatesObjects) {
    // Declared outside the inner block because the objects and the entry point are used again
    // after the factory is destroyed.
    TQNVPair* made = nullptr;
    TQNVPair* configured = nullptr;
    CreateObject create = nullptr;
    {
        PDSFactory factory("vlotestfactory");
        create = reinterpret_cast<CreateObject>(factory.createObject);
        auto withConfig = reinterpret_cast<CreateObjectWithConfig>(factory.createObjectWithConfig);
        ASSERT_NE(create, nullptr);
        ASSERT_NE(withConfig, nullptr);
        made = static_cast<TQNVPair*>(create("TQNVPair"));
        configured = static_cast<TQNVPair*>(withConfig("TQNVPair", "SERVER=a;PORT=1"));
        // An unknown class name gives null, not an exception.
        EXPECT_EQ(create("NoSuchClass"), nullptr);
    }
    // The library stays loaded: what it made and its entry points outlive
    // the factory.
    ASSERT_NE(made, nullptr);
    ASSERT_NE(configured, nullptr);
    EXPECT_STREQ(made->getName(), "TQNVPair");
    EXPECT_STREQ(TQString(made->getValue()), "made by createObject");
    EXPECT_STREQ(TQString(configured->getValue()), "SERVER=a;PORT=1");
    delete made;
    delete configured;
    // Calls into the library with no factory left; the pointer would dangle if the destructor
    // unloaded it.
    TQNVPair* again = static_cast<TQNVPair*>(create("TQNVPair"));
    ASSERT_NE(again, nullptr);
    delete again;
}

TEST(PDSFactory, TwoFactoriesForOneLibraryAreIndependent) {
    // On the heap so that it can go before second; as locals they would be destroyed in reverse
    // order. The name works with or without its .dll ending.
    auto* first = new PDSFactory("vlotestfactory.dll");
    PDSFactory second("vlotestfactory");
    delete first;
    auto create = reinterpret_cast<CreateObject>(second.createObject);
    TQNVPair* made = static_cast<TQNVPair*>(create("TQNVPair"));
    ASSERT_NE(made, nullptr);
    delete made;
}

TEST(PDSFactory, MissingLibraryRaises301ThroughTheFactory) {
    try {
        PDSFactory factory("vlonosuchfactory");
        FAIL() << "no exception";
    } catch (const TQSystemError& e) {
        EXPECT_EQ(e.errorId(), 301u);
        EXPECT_STREQ(e.text(0), "PAV0301A: Error while loading library [vlonosuchfactory] ");
        // Index 0 is where the error was raised; the factory's constructor adds its own location
        // as it passes the error on.
        ASSERT_EQ(e.locationCount(), 2u);
        EXPECT_EQ(functionAt(e, 0), "PDynamicLoader::open");
        EXPECT_EQ(functionAt(e, 1), "PDSFactory::PDSFactory");
        EXPECT_STREQ(e.locationAtIndex(1)->fileName(), "common/PDSFactory");
    }
}

TEST(PDSFactory, MissingEntryPointRaises428NamingEntryAndLibrary) {
    try {
        PDSFactory factory("vlotesthalffactory");
        FAIL() << "no exception";
    } catch (const TQSystemError& e) {
        EXPECT_EQ(e.errorId(), 428u);
        EXPECT_STREQ(e.text(0),
                     "PAV0428A: Error while getting procedure address [createObjectWithConfig] "
                     "[vlotesthalffactory] ");
        ASSERT_EQ(e.locationCount(), 2u);
        EXPECT_EQ(functionAt(e, 0), "PDynamicLoader::getProcAddress");
        EXPECT_EQ(functionAt(e, 1), "PDSFactory::PDSFactory");
    }
}

TEST(PDSFactory, LoaderFormOwnsTheLoaderOnlyOnSuccess) {
    {
        // The loader form takes a heap object, since the factory deletes it after a successful
        // construction.
        PDSFactory factory(new PDynamicLoader("vlotestfactory"));  // freed by the factory
        EXPECT_NE(factory.createObjectWithConfig, nullptr);
    }
    // On the stack on purpose: a constructor that failed and still deleted its loader would free
    // memory that never came from new.
    PDynamicLoader half("vlotesthalffactory");
    try {
        PDSFactory factory(&half);
        FAIL() << "no exception";
    } catch (const TQSystemError& e) {
        EXPECT_EQ(e.errorId(), 428u);
        // Raised by the loader and passed on untouched.
        ASSERT_EQ(e.locationCount(), 1u);
        EXPECT_EQ(functionAt(e, 0), "PDynamicLoader::getProcAddress");
    }
    EXPECT_STREQ(half.library(), "vlotesthalffactory");  // still the caller's and alive
}

// A plug-in name comes from configuration data; it must not lead the loader
// to a library outside the plug-in directory and search path.
TEST(PDSFactory, NamesWithAPathAreRefused) {
    // Slashes, backslashes and a drive prefix are refused, and a..b shows that two dots are enough
    // without any separator.
    for (const char* name : {"/tmp/libevil.so", "../lib/vlotestfactory", "sub/vlotestfactory",
                             "..\\evil.dll", "C:\\plugins\\x.dll", "a..b"}) {
        try {
            PDSFactory factory(name);
            ADD_FAILURE() << name;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), 303u) << name;
            EXPECT_EQ(std::string(e.text(0)), std::string("PAV0303A: Invalid parameter [") + name + "] ");
            // Location 0 is the factory itself, so the name was turned down there and not by the
            // loader.
            EXPECT_EQ(functionAt(e, 0), "PDSFactory::PDSFactory");
        }
    }
    // Building the loader with a path does not raise, so the check below proves that the factory
    // tests the loader's name as well.
    PDynamicLoader pathLoader("/tmp/libevil.so");
    EXPECT_THROW(PDSFactory factory(&pathLoader), TQUsageError);
}
