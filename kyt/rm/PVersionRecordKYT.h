#pragma once
// The version flag of a content part, kept apart from the metadata so that
// item creation can set it while the part is being stored and the content
// object can read it when it validates versioning.
#include "vloexport.h"

class VLO_EXPORT PVersionRecordKYT {
public:
    PVersionRecordKYT();
    // A null source gives 0.
    explicit PVersionRecordKYT(const PVersionRecordKYT* other);
    ~PVersionRecordKYT();

    short getVersionFlag() const;
    void setVersionFlag(short flag);

private:
    short _versionFlag;
};
