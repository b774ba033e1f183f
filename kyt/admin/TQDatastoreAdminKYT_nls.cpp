// The national-language operations of the administration facade: languages
// and keywords through the library server's five procedures, each call
// inside an implicit transaction of the datastore's transaction manager.
#include <cstdint>
#include <cstring>
#include <memory>

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDefSpCallKYT.h"
#include "PLogManagerKYT.h"
#include "PNLSKeywordRowKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQDatastoreAdminKYT.h"
#include "TQHandle.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// Field sizes of the procedures' CHAR parameters and columns, terminator
// included.
constexpr unsigned kCodeField = 4;
constexpr unsigned kNameField = 33;
constexpr unsigned kDescriptionField = 255;

// Result forms of the keyword listings.
enum ListForm : short { kDescriptionOfFirst = 1, kPairs, kNameOfFirst, kKeywords };

// A text longer than its field is refused rather than cut: a cut name
// could name another keyword.
void checkFits(const char* text, unsigned field, const char* what, const char* function) {
    // A null text passes, since copyText turns it into an empty field. The comparison is >=
    // because the terminator needs the last byte: in a 33-byte name field 32 characters fit, and
    // 33 raise usage error 303.
    if (text != nullptr && std::strlen(text) >= field)
        throwUsageError(303, function, (TQString(function) + " " + what).operator const char*());
}

// Clears the whole field before copying, so the text is terminated and no leftover stack bytes go
// out behind it. The check must come first, as it is what bounds the memcpy: "ENU" fills three of
// the four bytes of a code field and the fourth stays zero. A null text leaves the field empty.
void copyText(char* buffer, unsigned field, const char* text, const char* what, const char* function) {
    checkFits(text, field, what, function);
    std::memset(buffer, 0, field);
    if (text != nullptr) std::memcpy(buffer, text, std::strlen(text));
}

// Copies a text that fits into its field and binds the field as an input.
void bindText(KYT::Statement* statement, unsigned position, char* buffer, unsigned field, const char* text,
              const char* what, const char* function) {
    copyText(buffer, field, text, what, function);
    statement->bindChar(position, buffer, field, KYT::PARAM_IN, nullptr);
}

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

using KeywordRow = PNLSKeywordRowKYT;

}  // namespace

// ---------------------------------------------------------------- calling

void TQDatastoreAdminKYT::startImplicitTx() {
    sessionOfKYT(*datastoreKYTOf(_ds)).txManager()->startImplicitTx();
}
void TQDatastoreAdminKYT::commitImplicitTx() {
    sessionOfKYT(*datastoreKYTOf(_ds)).txManager()->commitImplicitTx();
}
void TQDatastoreAdminKYT::rollbackImplicitTx() {
    sessionOfKYT(*datastoreKYTOf(_ds)).txManager()->rollbackImplicitTx();
}

// Runs one stored procedure in three steps given by the caller: bind sets the parameters, judge
// looks at the return codes and throws to refuse the result, read fetches what the call delivered.
// The steps see only the Call record, which is filled from the shared sequence before bind and
// again before judge. The callers here number their own parameters from 10.
void TQDatastoreAdminKYT::_callProcedure(const char* operation, const char* procedure, const Step& bind,
                                         const Step& judge, const Step& read) {
    // Asked once, so that the entry and exit lines are written both or neither even if the trace
    // level changes during the call. The exit line comes from a destructor and so appears when a
    // step throws, too.
    const bool tracing = _logger->isEnabled_trace();
    if (tracing) _logger->trace(TQString("+ ") + operation + "()");
    struct ExitLine {
        PLogManagerKYT* logger;
        const char* operation;
        bool on;
        ~ExitLine() {
            if (on) logger->trace(TQString("- ") + operation + "()");
        }
    } exitLine{_logger, operation, tracing};
    auto* ds = datastoreKYTOf(_ds);
    if (ds == nullptr) vloRaiseCore<TQDatastoreError>(310, operation, "");
    // Passed on as a function, so the connection is looked up when the sequence asks for it. A
    // missing handle, a handle without a session and a session without a connection all raise 310,
    // the same number as a missing datastore.
    auto session = [&] {
        TQHandle* handle = baseOfKYT(ds)->connection();
        auto* session = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
        if (session == nullptr || session->getConnection() == nullptr)
            vloRaiseCore<TQDatastoreError>(310, operation, "");
        return session;
    };
    // The facade's own call record follows the shared sequence's.
    Call call{nullptr, nullptr, 0, 0, TQString(""), nullptr};
    // A listing's rows are read through the statement, which the sequence
    // frees when it ends: they go first, whichever step fails.
    auto guarded = [&call](const Step& step) {
        try {
            step(call);
        } catch (...) {
            call.rows.reset();
            throw;
        }
    };
    runSpSequenceKYT(
        ds, session, operation, procedure, 0,
        [&](PDefSpCallKYT& sequence) {
            call.statement = sequence.statement;
            call.parms = sequence.parms;
            guarded(bind);
        },
        [&](PDefSpCallKYT& sequence) {
            call.callReturnCode = sequence.callReturnCode;
            call.lsReturnCode = sequence.returnCode;
            call.state = sequence.state;
            guarded(judge);
        },
        [&](PDefSpCallKYT&) {
            guarded(read);
            call.rows.reset();
        });
}

// ---------------------------------------------------------------- languages

tqCollection* TQDatastoreAdminKYT::listNLSLanguages() {
    // Each element is a TQString[2] with the code at index 0 and the name at index 1, held as a
    // bare pointer. The caller owns the collection and must release each pair with delete[], as
    // retrieveNLSLanguage does.
    const char* const operation = "listNLSLanguages";
    auto list = std::make_unique<TQSequentialCollection>();
    char name[kNameField] = {};
    char code[kCodeField] = {};
    _callProcedure(
        operation, "KYTLISTNLSLANG",
        [&](Call& call) {
            call.rows = std::make_unique<KYT::ResultSet>(2);
            call.statement->bind(10, *call.rows);
        },
        [&](Call& call) {
            if (call.lsReturnCode != 0 || call.callReturnCode != 0)
                vloRaiseLSKYT<TQUsageError>(3831, {operation}, call.lsReturnCode, call.state, "listNLSLanguage()");
        },
        [&](Call& call) {
            // The columns arrive as name, then code, the reverse of their order in the pair. One
            // byte less than the buffer is bound, so the last byte stays zero and ends even a
            // value of full length: 32 characters for a name, 3 for a code.
            call.rows->bind(1, name, kNameField - 1);
            call.rows->bind(2, code, kCodeField - 1);
            while (call.rows->next()) {
                TQString* pair = new TQString[2];
                pair[0] = code;
                pair[1] = name;
                list->addElement(TQAny(static_cast<void*>(pair)));
                // Cleared after each row, so that a short value cannot keep the tail of a longer
                // one before it.
                std::memset(name, 0, sizeof name);
                std::memset(code, 0, sizeof code);
            }
        });
    return list.release();
}

// One procedure adds, updates and deletes; action tells it which. Code and name are bound for
// every action, so a deletion passes an empty name. A direct caller sees the error numbers chosen
// below, while addNLSLanguage, updateNLSLanguage and deleteNLSLanguage replace them with their
// own.
void TQDatastoreAdminKYT::defineNLSLanguage(const char* languageCode, const char* languageName, short action) {
    const char* const operation = "defineNLSLanguage";
    short actionValue = action;
    char code[kCodeField];
    char name[kNameField];
    _callProcedure(
        operation, "KYTDEFINENLSLANG",
        [&](Call& call) {
            call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
            bindText(call.statement, 11, code, kCodeField, languageCode, "languageCode", operation);
            bindText(call.statement, 12, name, kNameField, languageName, "languageName", operation);
        },
        [&](Call& call) {
            if (call.lsReturnCode == 0 && call.callReturnCode == 0) return;
            // The server code 7123 has a message of its own, 3833; otherwise the number follows
            // the action, so an action of 1 gives 3828 and 2 gives 3829.
            const unsigned long id = call.lsReturnCode == 7123 ? 3833 : 3827 + static_cast<unsigned long>(action);
            vloRaiseLSKYT<TQUsageError>(id, {operation}, call.lsReturnCode, call.state, orEmpty(languageCode));
        },
        [](Call&) {});
}

namespace {
// Add, update and delete of a language report every failure as their own
// number; the failure itself was logged when it was raised.
template <class Define>
void asLanguageFailure(int id, const char* languageCode, const char* function, Define define) {
    // Whatever TQException define raises, including the 3833 for server code 7123, leaves here as
    // a TQUsageError with the given id, so callers of the three wrappers meet one number per
    // operation.
    try {
        define();
    } catch (TQException&) {
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(id, orEmpty(languageCode)), static_cast<unsigned long>(id),
                               PThrowSite{function});
    }
}
}  // namespace

void TQDatastoreAdminKYT::addNLSLanguage(const char* languageCode, const char* languageName) {
    // Both lengths are checked before asLanguageFailure is entered, so a text that is too long
    // reaches the caller as error 303. The same check inside bindText would be caught and come out
    // as 3828.
    checkFits(languageCode, kCodeField, "languageCode", "TQDatastoreAdminKYT::addNLSLanguage");
    checkFits(languageName, kNameField, "languageName", "TQDatastoreAdminKYT::addNLSLanguage");
    asLanguageFailure(3828, languageCode, "TQDatastoreAdminKYT::addNLSLanguage",
                      [&] { defineNLSLanguage(languageCode, languageName, ADD); });
}

void TQDatastoreAdminKYT::updateNLSLanguage(const char* languageCode, const char* languageName) {
    checkFits(languageCode, kCodeField, "languageCode", "TQDatastoreAdminKYT::updateNLSLanguage");
    checkFits(languageName, kNameField, "languageName", "TQDatastoreAdminKYT::updateNLSLanguage");
    asLanguageFailure(3829, languageCode, "TQDatastoreAdminKYT::updateNLSLanguage",
                      [&] { defineNLSLanguage(languageCode, languageName, UPDATE); });
}

void TQDatastoreAdminKYT::deleteNLSLanguage(const char* languageCode) {
    checkFits(languageCode, kCodeField, "languageCode", "TQDatastoreAdminKYT::deleteNLSLanguage");
    asLanguageFailure(3830, languageCode, "TQDatastoreAdminKYT::deleteNLSLanguage",
                      [&] { defineNLSLanguage(languageCode, "", DELETE); });
}

// Finds the name by listing all languages and comparing their codes. An entry whose name is empty
// counts as not found and raises 3832 as well.
TQString TQDatastoreAdminKYT::retrieveNLSLanguage(const char* languageCode) {
    std::unique_ptr<tqCollection> list(listNLSLanguages());
    std::unique_ptr<tqIterator> it(list->createIterator());
    TQString name("");
    while (it->more()) {
        // Taking over each pair frees it at the end of the turn, with the delete[] that new
        // TQString[2] needs. For that reason the loop runs on after a match; if a code is
        // repeated, the last non-empty or empty name read is the one that counts.
        std::unique_ptr<TQString[]> pair(static_cast<TQString*>(it->next()->value()));
        if (pair[0] == orEmpty(languageCode)) name = pair[1];
    }
    if (name.length() != 0) return name;
    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3832, orEmpty(languageCode)), 3832,
                           PThrowSite{"TQDatastoreAdminKYT::retrieveNLSLanguage"});
}

// ---------------------------------------------------------------- keyword listings

TQAny TQDatastoreAdminKYT::_listKeywords(const char* operation, const char* procedure, const char* languageCode,
                                         short keywordClass, long keywordCode, const char* keywordName, short form) {
    // Serves both listing procedures and all four result forms. A non-null keywordName makes
    // parameter 11 a name, null makes it the numeric code. The result depends on form: a TQString,
    // a PVector of TQString[2] pairs, or a tqCollection of TQNLSKeywordDefKYT objects, and the
    // caller must read it back as that same type. Containers and their elements belong to the
    // caller.
    short classValue = keywordClass;
    int32_t codeValue = static_cast<int32_t>(keywordCode);
    char name[kNameField];
    KeywordRow row;
    std::unique_ptr<PVector> pairs;
    std::unique_ptr<TQSequentialCollection> keywords;
    TQAny first;
    _callProcedure(
        operation, procedure,
        [&](Call& call) {
            copyText(row.language, kCodeField, languageCode, "languageCode", operation);
            call.statement->bind(10, classValue, KYT::PARAM_IN, nullptr);
            if (keywordName != nullptr) {
                bindText(call.statement, 11, name, kNameField, keywordName, "keywordName", operation);
            } else {
                call.statement->bind(11, codeValue, KYT::PARAM_IN, nullptr);
            }
            call.statement->bindChar(12, row.language, kCodeField, KYT::PARAM_IN, nullptr);
            call.rows = std::make_unique<KYT::ResultSet>(5);
            call.statement->bind(13, *call.rows);
        },
        [&](Call& call) {
            // The call's own code is 0 whenever the call ran, so the library
            // server's code alone tells a refused listing: read as empty, it
            // would let a duplicate keyword be added.
            if (call.lsReturnCode != 0 || call.callReturnCode != 0)
                vloRaiseLSKYT<TQUsageError>(3772, {operation}, call.lsReturnCode, call.state, orEmpty(languageCode));
        },
        [&](Call& call) {
            // The buffer carried the requested language into the call. That call has run, so the
            // input is wiped before the same buffer serves the rows.
            std::memset(row.language, 0, kCodeField);
            row.bindTo(*call.rows);
            // The containers are made before the first row is read, so a listing without rows
            // gives an empty container, while the two single-text forms leave first null.
            if (form == kPairs) pairs = std::make_unique<PVector>(10, 0);
            if (form == kKeywords) keywords = std::make_unique<TQSequentialCollection>();
            bool firstRow = true;
            while (call.rows->next()) {
                if (form == kDescriptionOfFirst && firstRow) first = TQString(row.description);
                if (form == kNameOfFirst && firstRow) first = TQString(row.name);
                if (form == kPairs) {
                    TQString* pair = new TQString[2];
                    pair[0] = row.name;
                    pair[1] = row.description;
                    pairs->addLast(pair);
                }
                if (form == kKeywords) {
                    auto* keyword = new TQNLSKeywordDefKYT(_ds);
                    keyword->setLanguageCode(row.language);
                    keyword->setClass(row.keywordClass);
                    keyword->setCode(row.code);
                    keyword->setName(row.name);
                    keyword->setDescription(row.description);
                    keywords->addElement(TQAny(static_cast<void*>(keyword)));
                }
                firstRow = false;
                // A row with a shorter or missing text must not show what the previous row left in
                // these buffers.
                std::memset(row.name, 0, kNameField);
                std::memset(row.description, 0, kDescriptionField);
            }
        });
    if (form == kPairs) return TQAny(static_cast<void*>(pairs.release()));
    // Converted to tqCollection* before it is stored, because listNLSKeywords and _keywordsNamed
    // cast the untyped pointer back to exactly that type. Storing the derived pointer could give
    // them a wrong address.
    if (form == kKeywords) return TQAny(static_cast<tqCollection*>(keywords.release()));
    return first;
}

TQAny TQDatastoreAdminKYT::listNLSKeyword(const char* languageCode, short keywordClass, long keywordCode, short form) {
    // The null name makes _listKeywords bind the code. Callers that want a whole class, such as
    // listNLSKeywords, pass -1 as the code.
    return _listKeywords("listNLSKeyword", "KYTLISTNLSKEYWRD", languageCode, keywordClass, keywordCode, nullptr, form);
}

TQAny TQDatastoreAdminKYT::listNLSKWName(const char* languageCode, short keywordClass, const char* keywordName,
                                         short form) {
    // orEmpty matters here: a null name would make _listKeywords bind the code -1 at position 11,
    // where this procedure takes a name.
    return _listKeywords("listNLSKWName", "KYTLISTNLSKWNAME", languageCode, keywordClass, -1, orEmpty(keywordName),
                         form);
}

// A keyword that the server does not list has neither description nor name.
TQString TQDatastoreAdminKYT::retrieveNLSKeywordDesc(const char* languageCode, short keywordClass, long keywordCode) {
    // A null TQAny means that no row came back, and it has to be tested before the cast. An empty
    // result can thus stand for an unlisted keyword or for one with an empty description.
    TQAny found = listNLSKeyword(languageCode, keywordClass, keywordCode, kDescriptionOfFirst);
    return found.isNull() ? TQString("") : static_cast<TQString>(found);
}

TQString TQDatastoreAdminKYT::retrieveNLSKeywordName(const char* languageCode, short keywordClass, long keywordCode) {
    TQAny found = listNLSKeyword(languageCode, keywordClass, keywordCode, kNameOfFirst);
    return found.isNull() ? TQString("") : static_cast<TQString>(found);
}

TQAny TQDatastoreAdminKYT::listNLSKeywordDesc(const char* languageCode, short keywordClass) {
    return listNLSKeyword(languageCode, keywordClass, -1, kPairs);
}

tqCollection* TQDatastoreAdminKYT::listNLSKeywords(const char* languageCode, short keywordClass) {
    // The collection holds bare pointers, so the caller has to delete each keyword as well as the
    // collection, as retrieveNLSKeywordCode does.
    return static_cast<tqCollection*>(listNLSKeyword(languageCode, keywordClass, -1, kKeywords).value());
}

// The default is the language of the current connection: without a datastore, a handle or a
// session this raises 310. defineNLSKeyword falls back on it for a null language.
TQString TQDatastoreAdminKYT::getDefaultLanguageCode() {
    TQHandle* handle = _ds != nullptr ? baseOfKYT(datastoreKYTOf(_ds))->connection() : nullptr;
    auto* session = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (session == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "TQDatastoreAdminKYT::getDefaultLanguageCode", "");
    return TQString(session->getLanguageCode());
}

// ACLs are looked up by name on the server; every other class is listed
// whole and matched here.
tqCollection* TQDatastoreAdminKYT::_keywordsNamed(const char* languageCode, short keywordClass,
                                                  const char* keywordName) {
    TQAny listed = keywordClass == TQNLSKeywordClassKYT::ACL
                       ? listNLSKWName(languageCode, keywordClass, keywordName, kKeywords)
                       : listNLSKeyword(languageCode, keywordClass, -1, kKeywords);
    return static_cast<tqCollection*>(listed.value());
}

// Returns the code of the keyword with that name, or -1 where none matches; defineNLSKeyword and
// updateNLSKeyword decide by that -1.
long TQDatastoreAdminKYT::retrieveNLSKeywordCode(const char* languageCode, short keywordClass,
                                                 const char* keywordName) {
    std::unique_ptr<tqCollection> list(_keywordsNamed(languageCode, keywordClass, keywordName));
    long code = -1;
    if (list == nullptr) return code;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        // Each definition is owned for one turn and freed at its end, which is why the loop does
        // not stop at a match. Should a name appear twice, the later code is returned.
        std::unique_ptr<TQNLSKeywordDefKYT> keyword(static_cast<TQNLSKeywordDefKYT*>(it->next()->value()));
        if (keyword->getName() == orEmpty(keywordName)) code = keyword->getCode();
    }
    return code;
}

// Searches like retrieveNLSKeywordCode but hands the whole definition to the caller, who owns it,
// and raises 3859 instead of returning a marker when nothing matches.
TQNLSKeywordDefKYT* TQDatastoreAdminKYT::retrieveNLSKeyword(const char* languageCode, short keywordClass,
                                                            const char* keywordName) {
    std::unique_ptr<tqCollection> list(_keywordsNamed(languageCode, keywordClass, keywordName));
    std::unique_ptr<TQNLSKeywordDefKYT> kept;
    if (list != nullptr) {
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) {
            std::unique_ptr<TQNLSKeywordDefKYT> keyword(static_cast<TQNLSKeywordDefKYT*>(it->next()->value()));
            // Moving the match out of keyword saves it from being freed at the end of the turn; an
            // earlier match held in kept is freed by the assignment.
            if (keyword->getName() == orEmpty(keywordName)) kept = std::move(keyword);
        }
    }
    if (kept != nullptr) return kept.release();
    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3859) + orEmpty(keywordName), 3859,
                           PThrowSite{"TQDatastoreAdminKYT::retrieveNLSKeyword"});
}

// ---------------------------------------------------------------- keyword definitions

void TQDatastoreAdminKYT::_defineKeyword(const char* operation, short action, short keywordClass, long keywordCode,
                                         const char* languageCode, const char* keywordName,
                                         const char* description) {
    // Sends the definition without asking whether the keyword exists, which is left to the
    // callers; only the field lengths are checked, through bindText. The copies and buffers live
    // here rather than in the bind step because the procedure runs after that step has returned.
    short actionValue = action;
    short classValue = keywordClass;
    int32_t codeValue = static_cast<int32_t>(keywordCode);
    char code[kCodeField];
    char name[kNameField];
    char text[kDescriptionField];
    _callProcedure(
        operation, "KYTDEFINENLSKEYWRD",
        [&](Call& call) {
            call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
            call.statement->bind(11, classValue, KYT::PARAM_IN, nullptr);
            call.statement->bind(12, codeValue, KYT::PARAM_IN, nullptr);
            bindText(call.statement, 13, code, kCodeField, languageCode, "languageCode", operation);
            bindText(call.statement, 14, name, kNameField, keywordName, "keywordName", operation);
            bindText(call.statement, 15, text, kDescriptionField, description, "description", operation);
        },
        [&](Call& call) {
            // The error number follows the action: 1 gives 3834, 2 gives 3835. The message carries
            // the description, not the keyword's name.
            if (call.lsReturnCode != 0 || call.callReturnCode != 0)
                vloRaiseLSKYT<TQUsageError>(3833 + static_cast<unsigned long>(action), {operation}, call.lsReturnCode,
                                            call.state, orEmpty(description));
        },
        [](Call&) {});
}

// Changes a keyword's description by its code. The define procedure takes the name as well, so for
// an add or update the name is looked up first, and both calls run inside one implicit
// transaction. An update for "ENU" with a code below 1000 returns without an error and without
// writing: code 999 is skipped, 1000 goes through. Adds and deletions are not held back.
void TQDatastoreAdminKYT::defineNLSKeywordDescription(const char* languageCode, short keywordClass, long keywordCode,
                                                      const char* description, short action) {
    const char* const operation = "defineNLSKeywordDescription";
    // The system's own keywords keep their descriptions in the base language.
    if (TQString(orEmpty(languageCode)) == "ENU" && keywordCode < 1000 && action == UPDATE) {
        if (_logger->isEnabled_trace()) {
            _logger->trace(TQString("+ ") + operation + "()");
            _logger->trace(TQString("- ") + operation + "()");
        }
        return;
    }
    // Refused before the transaction starts, so there is nothing to roll back.
    checkFits(description, kDescriptionField, "description", operation);
    if (_ds == nullptr) vloRaiseCore<TQDatastoreError>(310, operation, "");
    startImplicitTx();
    try {
        TQString name("");
        if (action != DELETE) {
            TQAny found = listNLSKeyword(languageCode, keywordClass, keywordCode, kNameOfFirst);
            if (!found.isNull()) name = static_cast<TQString>(found);
        }
        _defineKeyword(operation, action, keywordClass, keywordCode, languageCode, name, description);
    } catch (TQException&) {
        // A failing rollback is swallowed so that the throw below passes on the first error, the
        // one that tells what went wrong.
        try {
            rollbackImplicitTx();
        } catch (TQException&) {
        }
        throw;
    }
    commitImplicitTx();
}

void TQDatastoreAdminKYT::addNLSKeywordDesc(const char* languageCode, short keywordClass, long keywordCode,
                                            const char* description) {
    defineNLSKeywordDescription(languageCode, keywordClass, keywordCode, description, ADD);
}

void TQDatastoreAdminKYT::updateNLSKeywordDesc(const char* languageCode, short keywordClass, long keywordCode,
                                               const char* description) {
    defineNLSKeywordDescription(languageCode, keywordClass, keywordCode, description, UPDATE);
}

void TQDatastoreAdminKYT::deleteNLSKeywordDesc(const char* languageCode, short keywordClass, long keywordCode) {
    defineNLSKeywordDescription(languageCode, keywordClass, keywordCode, "", DELETE);
}

// Turns the name into its code, checks that the action fits and sends the definition. A null
// language becomes the connection's default, an empty one stays empty. An added keyword goes out
// with code -1, since a code of 0 or more has been refused as a duplicate with 3860.
void TQDatastoreAdminKYT::defineNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                                           const char* description, short action) {
    const char* const operation = "defineNLSKeyword";
    const TQString language = languageCode != nullptr ? TQString(languageCode) : getDefaultLanguageCode();
    checkFits(keywordName, kNameField, "keywordName", operation);
    checkFits(description, kDescriptionField, "description", operation);
    const long code = retrieveNLSKeywordCode(language, keywordClass, keywordName);
    if (action == DELETE && code == -1)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3859, orEmpty(keywordName)), 3859,
                               PThrowSite{operation});
    if (action == ADD && code >= 0)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3860, orEmpty(keywordName)), 3860,
                               PThrowSite{operation});
    _defineKeyword(operation, action, keywordClass, code, language, keywordName, description);
}

void TQDatastoreAdminKYT::addNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                                        const char* description) {
    defineNLSKeyword(languageCode, keywordClass, keywordName, description, ADD);
}

// The language is passed as an empty text, not null, because defineNLSKeyword would replace null
// with the connection's default language.
void TQDatastoreAdminKYT::removeNLSKeyword(short keywordClass, const char* keywordName) {
    defineNLSKeyword("", keywordClass, keywordName, "", DELETE);
}

// A keyword's name is its key: only the description changes.
void TQDatastoreAdminKYT::updateNLSKeyword(const char* languageCode, short keywordClass, const char* keywordName,
                                           const char* description) {
    // The name is turned into a code here, and defineNLSKeywordDescription reads the name back by
    // that code. A null language is passed on as it is, without the default that defineNLSKeyword
    // applies.
    const long code = retrieveNLSKeywordCode(languageCode, keywordClass, keywordName);
    if (code == -1)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3859, orEmpty(keywordName)), 3859,
                               PThrowSite{"TQDatastoreAdminKYT::updateNLSKeyword"});
    defineNLSKeywordDescription(languageCode, keywordClass, code, description, UPDATE);
}
