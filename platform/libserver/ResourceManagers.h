#pragma once
// What the library server itself asks of its resource managers: an item's
// object deleted once the item is gone, transactions that a client left in
// doubt ended, and stored content copied to another collection as a replica
// rule asks. The stand-in speaks the managers' HTTP with code of its
// own, with a time-out for the connect and one for the whole reply.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LibraryServer.h"

namespace vlotoken {
class Keyed;
}

namespace libserver {

// A time after which an order is no longer waited for: its connect and its
// reply wait no longer than their own limits, nor past it.
using Deadline = std::chrono::steady_clock::time_point;

// One order's sender: the manager's address and account as its definition
// gives them (the credentials are wiped when it goes).
struct Manager {
    std::string host, servlet, credentials;
    long port = 0;
    Manager() = default;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    ~Manager();
};

// The manager `rmCode` with its "http" access; false, with the reason in
// `error`, when it has no such definition.
bool managerOf(Connection& db, long rmCode, Manager& manager, std::string& error);
// The codes of every manager defined.
std::vector<long> managerCodes(Connection& db);
// Every manager defined, in the order of their codes, with its "http"
// access when it has one (as managerOf reads it), read in one statement:
// a settling batch tells them all.
struct DefinedManager {
    long code = 0;
    bool reachable = false;   // it has an "http" access: `manager` holds it
    Manager manager;
};
std::vector<std::unique_ptr<DefinedManager>> definedManagers(Connection& db);

// Sends the order "delete" for the object of `itemId` (named after the item)
// in collection `collCode` of manager `rmCode`, for library server `libName`
// and user `user`. True when the object is gone (it may have been before);
// false, with the reason in `error`, when the manager is unknown,
// unreachable, silent (until `deadline`) or refuses. `answered`, when
// given, says whether the manager answered at all: a refusal (the object
// held by another writer's open transaction) concerns that object alone.
bool deleteContent(Connection& db, const std::string& libName, const std::string& user, long rmCode, long collCode,
                   const std::string& itemId, std::string& error, Deadline deadline = Deadline::max(),
                   bool* answered = nullptr);

// Sends "end-trans" with "function: commit" for transaction `txId` of
// library server `libName` to manager `rmCode`. True when the manager has
// committed it or knows it no more (ended before); false, with the reason
// in `error`, when it cannot be told (by `deadline`); `answered` as for
// deleteContent.
bool commitAtManager(Connection& db, const std::string& libName, long rmCode, const std::string& txId,
                     std::string& error, Deadline deadline = Deadline::max(), bool* answered = nullptr);
// Commits each of `txIds` at manager `rmCode` over one connection kept for
// them all (connected to again when the manager closes it); `confirmed`
// says for each whether the manager committed it or no longer knows it.
// A refusal of one leaves that one unconfirmed and the others are told
// still. False, with `error`, when any was refused or the manager could
// not be reached; what was confirmed before stays confirmed. `answered`,
// when given, says whether the manager answered every order it was sent
// (false: it was out of reach or fell silent).
bool commitAllAtManager(Connection& db, const std::string& libName, long rmCode, const std::vector<std::string>& txIds,
                        std::vector<bool>& confirmed, std::string& error, Deadline deadline,
                        bool* answered = nullptr);
// The same, told to a manager read before (definedManagers).
bool commitAllAt(const Manager& manager, const std::string& libName, const std::vector<std::string>& txIds,
                 std::vector<bool>& confirmed, std::string& error, Deadline deadline, bool* answered = nullptr);

// A security token of the library server of `call` for the content of
// `itemId` on manager `rmCode` (RMToken.h): sealed with the manager's key,
// for `access` ("R" or "RW"), good for the manager's token duration. ""
// when the manager has no definition or no random bytes can be had.
std::string contentToken(Call& call, long rmCode, const std::string& itemId, const std::string& access);

// The tokens of one call that answers many items: each manager's
// definition and token duration are read once, for the first of its items.
// Its sealing key (with its padded blocks digested) is derived once a
// connection while the manager's credentials stay the same, and wiped when
// the connection drops it. Each token is what contentToken gives.
class ContentTokens {
public:
    explicit ContentTokens(Call& call) : _call(call) {}
    ContentTokens(const ContentTokens&) = delete;
    ContentTokens& operator=(const ContentTokens&) = delete;
    ~ContentTokens();
    std::string make(long rmCode, const std::string& itemId, const std::string& access);

private:
    // The key of manager `rmCode` whose credentials are `credentials`: the
    // one the connection derived before from the same credentials, else
    // derived now (and kept for the connection's next calls).
    std::shared_ptr<const vlotoken::Keyed> sealingKey(long rmCode, const std::string& credentials);
    struct Sealing {
        long rmCode = 0;
        bool defined = false;
        std::shared_ptr<const vlotoken::Keyed> key;   // wipes what it holds when it goes
        long long seconds = 0;
    };
    Call& _call;
    std::vector<Sealing> _managers;
};

// The object of `itemId` in collection `collCode` of manager `rmCode`
// (the order "retrieve", outside every transaction). False, with the
// reason in `error`, when the manager is unknown, unreachable or refuses.
bool fetchContent(Call& call, long rmCode, long collCode, const std::string& itemId, std::string& content,
                  std::string& error);

// Copies the object of `itemId` from collection `collCode` of manager
// `rmCode` to collection `toColl` of manager `toRM` (a replica), under the
// same name, outside every transaction: the order "retrieve", then "store".
// False, with the reason in `error`, when either manager is unknown,
// unreachable or refuses.
bool copyContent(Call& call, long rmCode, long collCode, long toRM, long toColl, const std::string& itemId,
                 std::string& error);

}  // namespace libserver
