#include "TQTextIndexTypeKYT.h"

TQTextIndexTypeKYT::TQTextIndexTypeKYT(unsigned short id) : _id(id) {}
int TQTextIndexTypeKYT::operator==(const TQTextIndexTypeKYT& other) const { return _id == other._id ? 1 : 0; }
int TQTextIndexTypeKYT::operator!=(const TQTextIndexTypeKYT& other) const { return _id != other._id ? 1 : 0; }
unsigned short TQTextIndexTypeKYT::id() const { return _id; }

tqGenericTextIndexOptionsKYT::Filter::Filter() = default;
tqGenericTextIndexOptionsKYT::ContentLocation::ContentLocation() = default;
tqGenericTextIndexOptionsKYT::tqGenericTextIndexOptionsKYT() = default;
tqGenericTextIndexOptionsKYT::~tqGenericTextIndexOptionsKYT() = default;

TextIndexImpl::OptionKind::OptionKind(short id) : _id(id) {}
short TextIndexImpl::OptionKind::id() const { return _id; }

tqGenericTextIndexOptionsKYT::Manager::~Manager() = default;

tqTextIndexKYT::Manager::~Manager() = default;

tqTextIndexKYT::~tqTextIndexKYT() = default;
