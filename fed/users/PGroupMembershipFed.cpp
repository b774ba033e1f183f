#include "PGroupMembershipFed.h"

PGroupMembershipFed::~PGroupMembershipFed() = default;
