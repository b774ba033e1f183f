#pragma once
#include "tqExtension.h"
#include "vloexport.h"

// Marks an extension as media-stream information.
class VLO_EXPORT tqMediaStreamInfo : public tqExtension {
public:
    ~tqMediaStreamInfo() override;

protected:
    tqMediaStreamInfo();
    tqMediaStreamInfo(const tqMediaStreamInfo& other);

private:
    tqMediaStreamInfo& operator=(const tqMediaStreamInfo&) = delete;
};
