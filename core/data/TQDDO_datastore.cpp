// A data object adds, retrieves, updates and deletes itself through the
// datastore it belongs to. The datastore sits above the data objects and
// makes the calls through what it installs (PDatastoreCalls.h); the refusal
// of an object without a datastore stays with the object (TQDDO::_bound).
#include "PDatastoreCalls.h"
#include "TQDDO.h"

namespace {

// One table serves every data object in the process. The operations below read it without a lock,
// so install() has to come before the first of them.
pstore::Calls calls{};

// The form tag marks which field counts: word(0) still arrives as form word with option 0.
pstore::Options word(long option) {
    pstore::Options o;
    o.form = pstore::Options::word;
    o.option = option;
    return o;
}

// Only the pointer is stored, so the caller's array must stay alive until run returns. A null
// pointer or a zero count is passed on as given, still in list form.
pstore::Options list(const TQNVPair* parms, long count) {
    pstore::Options o;
    o.form = pstore::Options::list;
    o.parms = parms;
    o.count = count;
    return o;
}

}  // namespace

// Copies the whole table, so a second call replaces every entry of the first.
void pstore::install(const Calls& registered) { calls = registered; }

const pstore::Calls& pstore::installed() { return calls; }

// _bound is evaluated before run is entered, so an object it refuses never reaches the datastore's
// code. All three overloads pass the same name; __LINE__ tells them apart.
tqDataObjectBase& TQDDO::add(const TQNVPair* options, long count) {
    calls.run(_bound("TQDDO::add", __LINE__), pstore::Operation::add, this, list(options, count));
    return *this;
}

tqDataObjectBase& TQDDO::add(long option) {
    calls.run(_bound("TQDDO::add", __LINE__), pstore::Operation::add, this, word(option));
    return *this;
}

tqDataObjectBase& TQDDO::add() {
    calls.run(_bound("TQDDO::add", __LINE__), pstore::Operation::add, this, pstore::Options{});
    return *this;
}

tqDataObjectBase& TQDDO::retrieve(const TQNVPair* options, long count) {
    calls.run(_bound("TQDDO::retrieve", __LINE__), pstore::Operation::retrieve, this, list(options, count));
    return *this;
}

tqDataObjectBase& TQDDO::retrieve(long option) {
    calls.run(_bound("TQDDO::retrieve", __LINE__), pstore::Operation::retrieve, this, word(option));
    return *this;
}

tqDataObjectBase& TQDDO::retrieve() {
    calls.run(_bound("TQDDO::retrieve", __LINE__), pstore::Operation::retrieve, this, pstore::Options{});
    return *this;
}

tqDataObjectBase& TQDDO::update(const TQNVPair* options, long count) {
    calls.run(_bound("TQDDO::update", __LINE__), pstore::Operation::update, this, list(options, count));
    return *this;
}

// For example, update(5) reaches run as Operation::update with form word and option 5.
tqDataObjectBase& TQDDO::update(long option) {
    calls.run(_bound("TQDDO::update", __LINE__), pstore::Operation::update, this, word(option));
    return *this;
}

tqDataObjectBase& TQDDO::update() {
    calls.run(_bound("TQDDO::update", __LINE__), pstore::Operation::update, this, pstore::Options{});
    return *this;
}

// Returns *this, so the C++ object must still exist when run comes back.
tqDataObjectBase& TQDDO::del(const TQNVPair* options, long count) {
    calls.run(_bound("TQDDO::del", __LINE__), pstore::Operation::del, this, list(options, count));
    return *this;
}

tqDataObjectBase& TQDDO::del(long option) {
    calls.run(_bound("TQDDO::del", __LINE__), pstore::Operation::del, this, word(option));
    return *this;
}

tqDataObjectBase& TQDDO::del() {
    calls.run(_bound("TQDDO::del", __LINE__), pstore::Operation::del, this, pstore::Options{});
    return *this;
}
