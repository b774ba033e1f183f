#pragma once
// The persistent identifier of every item and component of the main
// connector: a pid of datastore type "KYT" with four numbered id strings,
// 0 item id (also the primary id), 1 component id, 2 version number and
// 3 component type id. Its text form is the base class's, so any code that
// knows TQPid reads and writes it.
#include "TQPid.h"
#include "vloexport.h"

class VLO_EXPORT TQPidKYT : public TQPid {
public:
    // Datastore type "KYT", four id strings: item id, component id and
    // component type id empty, version "0".
    TQPidKYT();
    // Read from a pid string by the base class; a malformed text raises
    // TQUsageError 303. The id-string count is the text's.
    explicit TQPidKYT(const char* pidString);
    TQPidKYT(const TQPidKYT& other);
    ~TQPidKYT() override;
    TQPidKYT& operator=(const TQPidKYT& other);

    // The item id alone: the count and ids 1 to 3 stay as they are.
    TQString getPrimaryId() override;
    void setPrimaryId(const char* id) override;
    TQPid* clone() override;
    // "TQPidKYT".
    TQString pidType() const override;

    virtual TQString getItemId();
    virtual void setItemId(const char* id);
    virtual TQString getComponentId();
    virtual void setComponentId(const char* id);
    virtual TQString getVersionNumber();
    virtual void setVersionNumber(const char* version);
    TQString getComponentTypeId();
    void setComponentTypeId(const char* id);

protected:
    // The id strings are TQPid's own: copies of a TQPidKYT take them as they
    // are.
    bool _plainIdStrings() const override;
    TQPid* _cloneInto(void* room, unsigned long bytes) override;
};
