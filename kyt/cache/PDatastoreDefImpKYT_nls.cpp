// NLS keywords on the library server: KYTDEFINENLSKEYWRD writes one,
// KYTLISTNLSKEYWRD lists a class, from which the name and code look-ups and
// the definition cache's keyword tables are served.
#include <cstdint>
#include <cstring>
#include <memory>

#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PKeyCollection.h"
#include "PNLSKeywordRowKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PVector.h"
#include "TQDatastoreDefKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr unsigned kLanguageField = 4;
constexpr unsigned kNameField = 33;
constexpr unsigned kDescriptionField = 255;

using KeywordRow = PNLSKeywordRowKYT;

// Binds the three inputs and the result set of KYTLISTNLSKEYWRD.
struct ListInputs {
    short keywordClass;
    int32_t code;
    char language[kLanguageField];

    void bind(PDefSpCallKYT& call) {
        call.statement->bind(10, keywordClass, KYT::PARAM_IN, nullptr);
        call.statement->bind(11, code, KYT::PARAM_IN, nullptr);
        call.statement->bindChar(12, language, kLanguageField, KYT::PARAM_IN, nullptr);
        call.resultSet(13, 5);
    }

    // Lists the keywords into `read`: a failed listing is a failure, never
    // an empty one.
    void list(tqDatastore* ds, const char* operation, const PDefSpStepKYT& read) {
        runDefSpKYT(
            ds, operation, "KYTLISTNLSKEYWRD", 0, [&](PDefSpCallKYT& call) { bind(call); },
            [&](PDefSpCallKYT& call) {
                if (call.failed()) vloRaiseLSKYT<TQUsageError>(3772, operation, call.returnCode, call.state);
            },
            read);
    }
};

}  // namespace

long PDatastoreDefImpKYT::defineNLSKeyword(TQNLSKeywordDefKYT* keyword, short action) {
    const char* const operation = "PDatastoreDefImpKYT::defineNLSKeyword";
    _trace("+ PDatastoreDefImpKYT::defineNLSKeyword()");
    if (keyword == nullptr) throwUsageError(303, operation);
    TQDatastoreKYT* ds = connectedKYT(_datastore, operation);
    const int failure = action == 1 ? 3834 : action == 2 ? 3835 : 3836;
    short keywordClass = keyword->getClass();
    long code = keyword->getCode();
    TQString language = keyword->getLanguageCode();
    if (language.length() == 0) language = _sessionLanguage();
    const TQString name = keyword->getName();
    TQString description = keyword->getDescription();
    if (sessionOfKYT(*ds).dbType() == 1 && description.length() == 0) description = name;

    char languageValue[kLanguageField];
    char nameValue[kNameField];
    char descriptionValue[kDescriptionField];
    if (!copyFitKYT(languageValue, kLanguageField, language) || !copyFitKYT(nameValue, kNameField, name) ||
        !copyFitKYT(descriptionValue, kDescriptionField, description))
        vloRaiseKYT<TQUsageError>(static_cast<unsigned long>(failure), operation, name);

    if (action == 1) {
        code = 0;
    } else if (code < 0) {
        code = _cache->retrieveID(keywordClass, name);
        if (code == -1) vloRaiseKYT<TQUsageError>(3859, operation, name);
    }
    if (action == 3 && code < 1000) vloRaiseKYT<TQUsageError>(3857, operation, name);

    short actionValue = action;
    int32_t codeValue = static_cast<int32_t>(code);
    runDefSpKYT(
        _datastore, operation, "KYTDEFINENLSKEYWRD", 0,
        [&](PDefSpCallKYT& call) {
            checkConnected();
            call.statement->bind(10, actionValue, KYT::PARAM_IN, nullptr);
            call.statement->bind(11, keywordClass, KYT::PARAM_INOUT, nullptr);
            call.statement->bind(12, codeValue, KYT::PARAM_INOUT, nullptr);
            call.statement->bindChar(13, languageValue, kLanguageField, KYT::PARAM_IN, nullptr);
            call.statement->bindVarchar(14, nameValue, kNameField, KYT::PARAM_IN, nullptr);
            call.statement->bindVarchar(15, descriptionValue, kDescriptionField, KYT::PARAM_IN, nullptr);
        },
        [&](PDefSpCallKYT& call) {
            if (!call.failed()) return;
            const int message = messageForKYT(
                call.returnCode, {{7010, 3860}, {7027, 3860}, {7023, 3861}, {7051, 3857}, {7052, 3858}}, failure);
            vloRaiseLSKYT<TQUsageError>(message, operation, call.returnCode, call.state);
        },
        nullptr);
    _trace("- PDatastoreDefImpKYT::defineNLSKeyword()");
    return codeValue;
}

void PDatastoreDefImpKYT::_writeKeywordDescription(TQNLSKeywordDefKYT* keyword, bool changed, short action, long id) {
    if ((action != 1 && action != 2) || !changed || keyword == nullptr) return;
    keyword->setCode(id);
    if (action == 2 || keyword->getDescription().length() != 0)
        static_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef())->setDescription(keyword);
}

void PDatastoreDefImpKYT::listNLSKeyword(TQAny& result, short keywordClass, short request, long code,
                                         const char* name, const char* languageCode) {
    const char* const operation = "PDatastoreDefImpKYT::listNLSKeyword";
    _trace("+ PDatastoreDefImpKYT::listNLSKeyword()");
    result = TQAny();
    const TQString language = languageCode != nullptr ? TQString(languageCode) : _sessionLanguage();
    ListInputs in{keywordClass, static_cast<int32_t>(code), {}};
    if (!copyFitKYT(in.language, kLanguageField, language))
        vloRaiseKYT<TQUsageError>(3772, operation, language);
    KeywordRow row;
    PVector* vector = nullptr;
    auto freeVector = [&] {
        if (vector == nullptr) return;
        for (unsigned long i = 0; i < vector->size(); ++i) {
            if (request == 1) delete static_cast<TQNLSKeywordDefKYT*>((*vector)[i]);
            else delete static_cast<TQString*>((*vector)[i]);
        }
        delete vector;
        vector = nullptr;
    };
    auto keywordOf = [&] {
        auto* keyword = new TQNLSKeywordDefKYT(_datastore);
        keyword->setCode(row.code);
        keyword->setName(row.name);
        keyword->setClass(row.keywordClass);
        keyword->setDescription(row.description);
        keyword->setLanguageCode(row.language);
        return keyword;
    };
    try {
        in.list(_datastore, operation, [&](PDefSpCallKYT& call) {
            row.bindTo(*call.rows);
            if (request == 1 || request == 4) vector = new PVector(10, 0);
            while (row.next(*call.rows)) {
                if (request == 1 || request == 4) {
                    if (row.code == 0) continue;
                    if (request == 1) vector->addLast(keywordOf());
                    else vector->addLast(new TQString(row.name));
                } else if (request == 5) {
                    if (!_cache->isSameName(row.name, name != nullptr ? name : "")) continue;
                    result = TQAny(static_cast<long>(row.code));
                    break;
                } else if (request == 6) {
                    result = TQAny(TQString(row.name));
                    break;
                } else if (request == 10) {
                    if (row.code != code) continue;
                    result = TQAny(static_cast<void*>(keywordOf()));
                    break;
                } else {
                    break;
                }
            }
        });
    } catch (...) {
        freeVector();
        if (request == 10 && !result.isNull()) delete static_cast<TQNLSKeywordDefKYT*>(result.value());
        result = TQAny();
        throw;
    }
    if (vector != nullptr) result = TQAny(static_cast<void*>(vector));
    _trace("- PDatastoreDefImpKYT::listNLSKeyword()");
}

long PDatastoreDefImpKYT::retrieveID(short keywordClass, const char* name) {
    TQAny result;
    listNLSKeyword(result, keywordClass, 5, -1, name != nullptr ? name : "", nullptr);
    return result.isNull() ? -1 : static_cast<long>(result);
}

TQString PDatastoreDefImpKYT::retrieveName(short keywordClass, long code) {
    TQAny result;
    listNLSKeyword(result, keywordClass, 6, code, "", nullptr);
    return result.isNull() ? TQString() : *static_cast<TQString*>(result.value());
}

void PDatastoreDefImpKYT::loadNLSKeywordHashTables(short keywordClass, PKeyLongCollection* byCode,
                                                   PKeyStringCollection* byName) {
    const char* const operation = "PDatastoreDefImpKYT::loadNLSKeywordHashTables";
    if (byCode == nullptr || byName == nullptr) return;
    _trace("+ PDatastoreDefImpKYT::loadNLSKeywordHashTables()");
    ListInputs in{keywordClass, -1, {}};
    copyFitKYT(in.language, kLanguageField, _sessionLanguage().subString(1, kLanguageField - 1));
    KeywordRow row;
    in.list(_datastore, operation, [&](PDefSpCallKYT& call) {
        row.bindTo(*call.rows);
        while (row.next(*call.rows)) {
            if (row.code == 0) continue;
            const char* prefix = PDatastoreDefCacheKYT::keywordPrefix(row.keywordClass);
            if (prefix != nullptr) {
                auto nameElement = std::make_unique<TQString>(row.name);
                byCode->add(nameElement.get(), row.code + PDatastoreDefCacheKYT::keywordOffset(row.keywordClass));
                nameElement.release();
                TQString bare(row.name);
                bare.strip();
                const TQString key = TQString(prefix) + "." + bare;
                auto codeElement = std::make_unique<long>(row.code);
                byName->add(codeElement.get(), key);
                codeElement.release();
            } else if (row.keywordClass == 13) {
                TQString stripped(row.name);
                stripped.strip();
                auto codeElement = std::make_unique<long>(row.code);
                byName->add(codeElement.get(), stripped);
                codeElement.release();
                auto nameElement = std::make_unique<TQString>(stripped);
                byCode->add(nameElement.get(), row.code);
                nameElement.release();
            }
        }
    });
    _trace("- PDatastoreDefImpKYT::loadNLSKeywordHashTables()");
}
