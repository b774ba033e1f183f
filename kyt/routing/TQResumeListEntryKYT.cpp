#include "TQResumeListEntryKYT.h"

#include <cstring>

#include "PClsEnvKYT.h"
#include "PRoutingCheckKYT.h"

TQResumeListEntryKYT::TQResumeListEntryKYT() : _requiredItemTypeName(""), _quantityNeeded(0) {}

TQResumeListEntryKYT::~TQResumeListEntryKYT() = default;

TQString TQResumeListEntryKYT::getRequiredItemTypeName() { return _requiredItemTypeName; }

int TQResumeListEntryKYT::getQuantityNeeded() { return _quantityNeeded; }

void TQResumeListEntryKYT::setRequiredItemTypeName(const char* name) {
    routing::checkText(name, "RequiredItemTypeName", 0, 32, false,
                       PThrowSite{"TQResumeListEntryKYT::setRequiredItemTypeName"});
    _requiredItemTypeName = routing::stripped(name);
}

void TQResumeListEntryKYT::setQuantityNeeded(int quantity) {
    routing::checkValue(quantity, "QuantityNeeded", 0, LONG_MAX,
                        PThrowSite{"TQResumeListEntryKYT::setQuantityNeeded"});
    _quantityNeeded = quantity;
}

void TQResumeListEntryKYT::_validateInputMax(const char* text, unsigned short max, const char* name) {
    const unsigned long length = text != nullptr ? std::strlen(text) : 0;
    if (length <= max) return;
    const TQString message = PClsEnvKYT::gantryMsg(303) + ": " + name +
                             " length is greater than the maximum length of " + TQString(static_cast<long>(max));
    vloRaise<TQUsageError>(message, 303,
                           PThrowSite{"TQResumeListEntryKYT::_validateInputMax"});
}

void TQResumeListEntryKYT::_validateInputMin(int value, int min, const char* name) {
    if (value >= min) return;
    const TQString message = PClsEnvKYT::gantryMsg(303) + ": " + name + " is less than the minimum limit of " +
                             TQString(static_cast<unsigned long>(static_cast<unsigned int>(min)));
    vloRaise<TQUsageError>(message, 303,
                           PThrowSite{"TQResumeListEntryKYT::_validateInputMin"});
}
