#pragma once
// A content object for an image: a TQLobKYT marked with its own class name
// and content class.
#include "TQLobKYT.h"

class VLO_EXPORT TQImageKYT : public TQLobKYT {
public:
    VLO_KYT_CONTENT_OBJECT(TQImageKYT);
    short getXDOClassId() override { return 3; }

private:
    void _setup();
};
