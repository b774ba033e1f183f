#pragma once
// The content-object helper of a main-connector datastore.
//
// Interface that the content code completes; the datastore's timing record
// today only owns and deletes it.
#include "vloexport.h"

class VLO_EXPORT PLobUtilKYT {
public:
    PLobUtilKYT();
    virtual ~PLobUtilKYT();

private:
    PLobUtilKYT(const PLobUtilKYT&) = delete;
    PLobUtilKYT& operator=(const PLobUtilKYT&) = delete;
};
