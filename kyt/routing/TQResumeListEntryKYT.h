#pragma once
// One entry of a resume list: how many items of which item type must be
// present before a suspended work package (or a collecting work node) goes
// on.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQResumeListEntryKYT {
public:
    TQResumeListEntryKYT();
    TQResumeListEntryKYT(const TQResumeListEntryKYT& other) = default;
    TQResumeListEntryKYT& operator=(const TQResumeListEntryKYT& other) = default;
    virtual ~TQResumeListEntryKYT();

    virtual TQString getRequiredItemTypeName();
    virtual int getQuantityNeeded();
    virtual void setRequiredItemTypeName(const char* name);
    virtual void setQuantityNeeded(int quantity);

protected:
    // TQUsageError 303 of the connector's catalogue for derived classes'
    // own limits.
    void _validateInputMax(const char* text, unsigned short max, const char* name);
    void _validateInputMin(int value, int min, const char* name);

private:
    TQString _requiredItemTypeName;
    int _quantityNeeded;
};
