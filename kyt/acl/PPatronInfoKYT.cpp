// Access control's side of what it reads about the users and groups its
// rules name: the answerer the user management registers as the library
// loads.
#include "PPatronInfoKYT.h"

namespace {
PPatronInfoKYT::Answerer answerer{};
}

void PPatronInfoKYT::registerAnswerer(const Answerer& registered) { answerer = registered; }

PPatronInfoKYT* PPatronInfoKYT::make(tqDatastore* ds) { return answerer.make(ds); }

bool PPatronInfoKYT::privilegeSetNameOf(tqDatastore* ds, const char* userId, TQString& name) {
    return answerer.privilegeSetNameOf(ds, userId, name);
}
