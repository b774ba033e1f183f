/*
 * Stores the datastore pointer and the timeout; destruction leaves the datastore alone.
 */
#include "PTimeoutConnKYT.h"

PTimeoutConnKYT::PTimeoutConnKYT(tqDatastore* ds, long timeoutSeconds) : _ds(ds), _timeoutSeconds(timeoutSeconds) {}

PTimeoutConnKYT::~PTimeoutConnKYT() = default;
