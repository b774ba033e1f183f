/*
 * Sets the class name for video streams and passes the frame and media calls on to the functions
 * of the same name in TQStreamKYT, keeping no values of its own.
 */
#include "TQVideoStreamKYT.h"

#include "PContentObjectKYT.h"
#include "PSessionKYT.h"

VLO_KYT_CONTENT_OBJECT_DEFINITIONS(TQVideoStreamKYT, TQStreamKYT)

void TQVideoStreamKYT::_setup() { tqResource::setClassName("TQVideoStreamKYT"); }

// The base class must be named in these calls. The functions are virtual and share their names
// with the base, so an unqualified call would reach this class again and recurse without end.
void TQVideoStreamKYT::setStreamFrameDuration(int frames) { TQStreamKYT::setStreamFrameDuration(frames); }
void TQVideoStreamKYT::setStreamFrameRate(int rate) { TQStreamKYT::setStreamFrameRate(rate); }
void TQVideoStreamKYT::setStreamMediaResolution(TQString r) { TQStreamKYT::setStreamMediaResolution(r); }
void TQVideoStreamKYT::setStreamMediaType(TQString type) { TQStreamKYT::setStreamMediaType(type); }
void TQVideoStreamKYT::setStreamMediaStandard(TQString s) { TQStreamKYT::setStreamMediaStandard(s); }
int TQVideoStreamKYT::getStreamFrameDuration() { return TQStreamKYT::getStreamFrameDuration(); }
int TQVideoStreamKYT::getStreamFrameRate() { return TQStreamKYT::getStreamFrameRate(); }
TQString TQVideoStreamKYT::getStreamMediaType() { return TQStreamKYT::getStreamMediaType(); }
TQString TQVideoStreamKYT::getStreamMediaResolution() { return TQStreamKYT::getStreamMediaResolution(); }
TQString TQVideoStreamKYT::getStreamMediaStandard() { return TQStreamKYT::getStreamMediaStandard(); }
