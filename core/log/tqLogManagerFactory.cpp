#include "tqLogManagerFactory.h"

tqLogManagerFactory::~tqLogManagerFactory() = default;
