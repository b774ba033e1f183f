#include "TQConnectionTabra.h"

TQConnectionTabra::TQConnectionTabra(void* environment, void* connection) : _hdbc(connection), _henv(environment) {}

TQConnectionTabra::~TQConnectionTabra() = default;

void* TQConnectionTabra::connection() { return _hdbc; }

void* TQConnectionTabra::environment() { return _henv; }
