#pragma once
// The text-index constants of the main connector, built when the library is
// loaded: the two index types, the generic options' filter and content
// location (told apart by identity), and the storage kinds of index options.
// The text-index classes that use them build on these declarations.
#include "vloexport.h"

class VLO_EXPORT TQTextIndexTypeKYT {
public:
    static const TQTextIndexTypeKYT ORACLE;   // id 1
    static const TQTextIndexTypeKYT Tabra;    // id 2

    int operator==(const TQTextIndexTypeKYT& other) const;
    int operator!=(const TQTextIndexTypeKYT& other) const;
    unsigned short id() const;

private:
    explicit TQTextIndexTypeKYT(unsigned short id);

    unsigned short _id;
};

class VLO_EXPORT tqGenericTextIndexOptionsKYT {
public:
    class VLO_EXPORT Filter {
    public:
        static const Filter NO_FILTER;
        static const Filter INSO;

    private:
        Filter();
        Filter(const Filter&) = delete;
        Filter& operator=(const Filter&) = delete;
    };

    class VLO_EXPORT ContentLocation {
    public:
        static const ContentLocation ATTRIBUTE;
        static const ContentLocation RESOURCE_MGR;

    private:
        ContentLocation();
        ContentLocation(const ContentLocation&) = delete;
        ContentLocation& operator=(const ContentLocation&) = delete;
    };

    // The maker of generic text-index options; the datastore definition
    // owns it, callers borrow it.
    class VLO_EXPORT Manager {
    public:
        virtual ~Manager();
    };

    virtual ~tqGenericTextIndexOptionsKYT();

protected:
    tqGenericTextIndexOptionsKYT();
};

// A text index of a component type.
class VLO_EXPORT tqTextIndexKYT {
public:
    // The maker of the text indexes of one database kind; the datastore
    // definition owns it, callers borrow it.
    class VLO_EXPORT Manager {
    public:
        virtual ~Manager();
    };

    virtual ~tqTextIndexKYT();
};

namespace TextIndexImpl {

class VLO_EXPORT OptionKind {
public:
    static const OptionKind PREFERENCE;   // 1
    static const OptionKind SYNC;         // 2
    static const OptionKind OPTIMIZE;     // 3
    static const OptionKind OTHER;        // 4

    explicit OptionKind(short id);
    short id() const;

private:
    short _id;
};

}  // namespace TextIndexImpl
