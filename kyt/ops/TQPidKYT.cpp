#include "TQPidKYT.h"

TQPidKYT::TQPidKYT() = default;
TQPidKYT::TQPidKYT(const char* objectType) { setObjectType(objectType); }
TQPidKYT::TQPidKYT(const TQPidKYT& other) = default;
TQPidKYT::~TQPidKYT() = default;
TQPid* TQPidKYT::clone() { return new TQPidKYT(*this); }
