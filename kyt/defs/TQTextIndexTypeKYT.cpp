#include "TQTextIndexTypeKYT.h"

TQTextIndexTypeKYT::TQTextIndexTypeKYT(unsigned short id) : _id(id) {}
int TQTextIndexTypeKYT::operator==(const TQTextIndexTypeKYT& other) const { return _id == other._id ? 1 : 0; }
int TQTextIndexTypeKYT::operator!=(const TQTextIndexTypeKYT& other) const { return _id != other._id ? 1 : 0; }
unsigned short TQTextIndexTypeKYT::id() const { return _id; }

tqGenericTextIndexOptionsKYT::Filter::Filter() = default;
tqGenericTextIndexOptionsKYT::ContentLocation::ContentLocation() = default;
tqGenericTextIndexOptionsKYT::~tqGenericTextIndexOptionsKYT() = default;
tqGenericTextIndexOptionsKYT::Frequency::~Frequency() = default;
tqGenericTextIndexOptionsKYT::Manager::~Manager() = default;
tqTextIndexOptionKYT::~tqTextIndexOptionKYT() = default;
tqTextIndexOptionsKYT::~tqTextIndexOptionsKYT() = default;
tqTextIndexKYT::Manager::~Manager() = default;
tqTextIndexKYT::~tqTextIndexKYT() = default;

namespace TextIndexImpl {

OptionKind::OptionKind(short id) : _id(id) {}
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
