#pragma once
// The text-index vocabulary of the main connector that both library-server
// databases share: the two index types, the option rows an Oracle index is
// stored as, the database-independent ("generic") options with their update
// frequency, and the base interfaces of every text index and its manager.
//
// Every interface declares its operations, a virtual destructor and then five
// empty reserved operations, so later additions keep the slot order that
// applications were built against. Objects are made by managers, never by
// applications, and belong to the manager that made them.
//
// The constants below are built by constexpr constructors, so they hold
// their values before any code of the library runs, whatever the order in
// which its files are initialized.
#include "TQString.h"
#include "vloexport.h"

// The reserved operations of an interface, in slot order: the first five,
// and the five more of an interface that extends another.
#define VLO_TEXT_INDEX_SLOTS_1_5  \
    virtual void reserved1() = 0; \
    virtual void reserved2() = 0; \
    virtual void reserved3() = 0; \
    virtual void reserved4() = 0; \
    virtual void reserved5() = 0;
#define VLO_TEXT_INDEX_SLOTS_6_10 \
    virtual void reserved6() = 0; \
    virtual void reserved7() = 0; \
    virtual void reserved8() = 0; \
    virtual void reserved9() = 0; \
    virtual void reserved10() = 0;

class VLO_EXPORT TQTextIndexTypeKYT {
public:
    static const TQTextIndexTypeKYT ORACLE;   // id 1
    static const TQTextIndexTypeKYT Tabra;    // id 2

    int operator==(const TQTextIndexTypeKYT& other) const;
    int operator!=(const TQTextIndexTypeKYT& other) const;
    unsigned short id() const;

private:
    explicit constexpr TQTextIndexTypeKYT(unsigned short id) : _id(id) {}

    unsigned short _id;
};

// One named option of a text index.
class VLO_EXPORT tqTextIndexOptionKYT {
public:
    virtual TQString name() const = 0;
    virtual void name(const TQString& name) = 0;
    virtual TQString value() const = 0;
    virtual void value(const TQString& value) = 0;
    virtual ~tqTextIndexOptionKYT();
    VLO_TEXT_INDEX_SLOTS_1_5
};

// A name-keyed list of options that keeps the order they were added in.
class VLO_EXPORT tqTextIndexOptionsKYT {
public:
    virtual unsigned long count() const = 0;
    virtual tqTextIndexOptionKYT* option(const TQString& name) const = 0;
    virtual tqTextIndexOptionKYT* option(unsigned long index) const = 0;
    virtual ~tqTextIndexOptionsKYT();
    VLO_TEXT_INDEX_SLOTS_1_5
};

class VLO_EXPORT tqGenericTextIndexOptionsKYT {
public:
    // Constants told apart by their address.
    class VLO_EXPORT Filter {
    public:
        static const Filter NO_FILTER;
        static const Filter INSO;

    private:
        constexpr Filter() {}
        Filter(const Filter&) = delete;
        Filter& operator=(const Filter&) = delete;
    };

    class VLO_EXPORT ContentLocation {
    public:
        static const ContentLocation ATTRIBUTE;
        static const ContentLocation RESOURCE_MGR;

    private:
        constexpr ContentLocation() {}
        ContentLocation(const ContentLocation&) = delete;
        ContentLocation& operator=(const ContentLocation&) = delete;
    };

    // How often an index is brought up to date: minutes 0 to 60, hours 0 to
    // 24, days 0 or more.
    class VLO_EXPORT Frequency {
    public:
        virtual long minutes() const = 0;
        virtual void minutes(long minutes) = 0;
        virtual long hours() const = 0;
        virtual void hours(long hours) = 0;
        virtual long days() const = 0;
        virtual void days(long days) = 0;
        virtual ~Frequency();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    // The maker of generic options and frequencies; the datastore definition
    // owns it, callers borrow it and what it makes.
    class VLO_EXPORT Manager {
    public:
        virtual tqGenericTextIndexOptionsKYT* createGenericTextIndexOptions() = 0;
        virtual Frequency* createFrequency() = 0;
        virtual ~Manager();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    virtual const Frequency* frequency() const = 0;
    virtual void frequency(const Frequency* frequency) = 0;
    virtual const Filter* filter() const = 0;
    virtual void filter(const Filter* filter) = 0;
    virtual const ContentLocation* contentLocation() const = 0;
    virtual void contentLocation(const ContentLocation* location) = 0;
    virtual ~tqGenericTextIndexOptionsKYT();
    VLO_TEXT_INDEX_SLOTS_1_5
};

// A text index of an attribute or an item-type view. What applications hold
// is a handle that copies the index before its first change when the index
// is shared.
class VLO_EXPORT tqTextIndexKYT {
public:
    // The maker of the text indexes of one database kind; the datastore
    // definition owns it, callers borrow it.
    class VLO_EXPORT Manager {
    public:
        virtual tqTextIndexOptionKYT* createTextIndexOption() = 0;
        virtual tqTextIndexKYT* createTextIndex(const tqGenericTextIndexOptionsKYT* options) = 0;
        virtual tqTextIndexKYT* createTextIndex() = 0;
        virtual ~Manager();
        VLO_TEXT_INDEX_SLOTS_1_5
    };

    virtual TQTextIndexTypeKYT type() const = 0;
    virtual void addOption(tqTextIndexOptionKYT* option) = 0;
    virtual void removeOption(const TQString& name) = 0;
    virtual tqTextIndexOptionsKYT* options() = 0;
    virtual ~tqTextIndexKYT();
    VLO_TEXT_INDEX_SLOTS_1_5
};

namespace TextIndexImpl {

// How an option row of an Oracle text index is stored on the library server.
class VLO_EXPORT OptionKind {
public:
    static const OptionKind PREFERENCE;   // 1
    static const OptionKind SYNC;         // 2
    static const OptionKind OPTIMIZE;     // 3
    static const OptionKind OTHER;        // 4

    explicit constexpr OptionKind(short id) : _id(id) {}
    // Stored rows of an unknown kind read as preferences.
    static const OptionKind& fromId(short id);
    short id() const;
    int operator==(const OptionKind& other) const;
    int operator!=(const OptionKind& other) const;

private:
    short _id;
};

}  // namespace TextIndexImpl
