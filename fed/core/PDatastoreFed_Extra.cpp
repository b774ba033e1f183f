#include "PDatastoreFed_Extra.h"

PDatastoreFed_Extra::PDatastoreFed_Extra() : _requestedUserMaps(nullptr) {}

PDatastoreFed_Extra::~PDatastoreFed_Extra() = default;
