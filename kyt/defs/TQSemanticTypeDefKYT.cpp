#include "TQSemanticTypeDefKYT.h"

#include "PKeywordTypeKYT.h"
#include "TQDatastoreDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr short kKeywordClass = 14;

}  // namespace

TQSemanticTypeDefKYT::TQSemanticTypeDefKYT(tqDatastore* datastore) : TQKeywordTypeValueKYT(datastore) {}
TQSemanticTypeDefKYT::TQSemanticTypeDefKYT(const TQSemanticTypeDefKYT& other) : TQKeywordTypeValueKYT(other) {}
TQSemanticTypeDefKYT::~TQSemanticTypeDefKYT() = default;

long TQSemanticTypeDefKYT::add() {
    if (getDatastore() == nullptr) return 0;
    return pkeywordtype::definitionOf(getDatastore(), "TQSemanticTypeDefKYT::add")->add(this);
}
void TQSemanticTypeDefKYT::del() {
    if (getDatastore() != nullptr)
        pkeywordtype::definitionOf(getDatastore(), "TQSemanticTypeDefKYT::del")->del(this);
}
void TQSemanticTypeDefKYT::update() {
    if (getDatastore() != nullptr)
        pkeywordtype::definitionOf(getDatastore(), "TQSemanticTypeDefKYT::update")->update(this);
}

TQString TQSemanticTypeDefKYT::getDescription(const char* languageCode) {
    return _descriptionIn(kKeywordClass, languageCode, "TQSemanticTypeDefKYT::getDescription");
}

void TQSemanticTypeDefKYT::setDescription(const char* description, const char* languageCode) {
    _describeIn(kKeywordClass, description, languageCode, "TQSemanticTypeDefKYT::setDescription");
}
