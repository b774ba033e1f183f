#pragma once
// A content object for an image: a TQLobKYT marked with its own class name
// and content class.
#include "TQLobKYT.h"

class VLO_EXPORT TQImageKYT : public TQLobKYT {
public:
    using tqResource::operator=;
    TQImageKYT();
    explicit TQImageKYT(TQDatastoreKYT* ds);
    TQImageKYT(TQDatastoreKYT* ds, TQByteArray* content);
    ~TQImageKYT() override = default;

    tqXDO* cloneSkeleton() override;
    short getXDOClassId() override { return 3; }

private:
    void _setup();
};
