#include "TQTextIndexTypeKYT.h"

// Initialized at compile time (constinit): the managers and definitions
// that compare against them may run while the library is still loading.
constinit const TQTextIndexTypeKYT TQTextIndexTypeKYT::ORACLE(1);
constinit const TQTextIndexTypeKYT TQTextIndexTypeKYT::Tabra(2);
constinit const tqGenericTextIndexOptionsKYT::Filter tqGenericTextIndexOptionsKYT::Filter::NO_FILTER;
constinit const tqGenericTextIndexOptionsKYT::Filter tqGenericTextIndexOptionsKYT::Filter::INSO;
constinit const tqGenericTextIndexOptionsKYT::ContentLocation tqGenericTextIndexOptionsKYT::ContentLocation::ATTRIBUTE;
constinit const tqGenericTextIndexOptionsKYT::ContentLocation tqGenericTextIndexOptionsKYT::ContentLocation::RESOURCE_MGR;

int TQTextIndexTypeKYT::operator==(const TQTextIndexTypeKYT& other) const { return _id == other._id ? 1 : 0; }
int TQTextIndexTypeKYT::operator!=(const TQTextIndexTypeKYT& other) const { return _id != other._id ? 1 : 0; }
unsigned short TQTextIndexTypeKYT::id() const { return _id; }

tqGenericTextIndexOptionsKYT::~tqGenericTextIndexOptionsKYT() = default;
tqGenericTextIndexOptionsKYT::Frequency::~Frequency() = default;
tqGenericTextIndexOptionsKYT::Manager::~Manager() = default;
tqTextIndexOptionKYT::~tqTextIndexOptionKYT() = default;
tqTextIndexOptionsKYT::~tqTextIndexOptionsKYT() = default;
tqTextIndexKYT::Manager::~Manager() = default;
tqTextIndexKYT::~tqTextIndexKYT() = default;

namespace TextIndexImpl {

constinit const OptionKind OptionKind::PREFERENCE(1);
constinit const OptionKind OptionKind::SYNC(2);
constinit const OptionKind OptionKind::OPTIMIZE(3);
constinit const OptionKind OptionKind::OTHER(4);

short OptionKind::id() const { return _id; }
int OptionKind::operator==(const OptionKind& other) const { return _id == other._id ? 1 : 0; }
int OptionKind::operator!=(const OptionKind& other) const { return _id != other._id ? 1 : 0; }

const OptionKind& OptionKind::fromId(short id) {
    switch (id) {
        case 2: return SYNC;
        case 3: return OPTIMIZE;
        case 4: return OTHER;
        default: return PREFERENCE;
    }
}

}  // namespace TextIndexImpl
