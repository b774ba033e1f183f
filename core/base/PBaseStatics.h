#pragma once
class PMutex;

// The process-wide mutexes of the base area: the one that guards every log
// hash table, and the one that serialises the substitution of message
// inserts (exception texts and log entries alike). They are built ahead of
// every other load-time object of the library, the log's own statics
// (PLogStatics.cpp) among them, and destroyed after them all: the log still
// fills tables and substitutes inserts while it goes down.
namespace pbase {

PMutex& _hashTableMutex();
PMutex& _substitutionMutex();

}  // namespace pbase
