#include "PConnectionTimed.h"

PConnectionTimed::PConnectionTimed(void* connection, int timedOut) : timedOut(timedOut), connection(connection) {}

PConnectionTimed::~PConnectionTimed() = default;
