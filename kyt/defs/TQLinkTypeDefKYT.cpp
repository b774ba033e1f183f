#include "TQLinkTypeDefKYT.h"

#include "PKeywordTypeKYT.h"
#include "TQDatastoreDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr short kKeywordClass = 4;

}  // namespace

TQLinkTypeDefKYT::TQLinkTypeDefKYT(tqDatastore* datastore) : TQKeywordTypeValueKYT(datastore) {}
TQLinkTypeDefKYT::TQLinkTypeDefKYT(const TQLinkTypeDefKYT& other) : TQKeywordTypeValueKYT(other) {}
TQLinkTypeDefKYT::~TQLinkTypeDefKYT() = default;

long TQLinkTypeDefKYT::add() {
    if (getDatastore() == nullptr) return 0;
    return pkeywordtype::definitionOf(getDatastore(), "TQLinkTypeDefKYT::add")->add(this);
}
void TQLinkTypeDefKYT::del() {
    if (getDatastore() != nullptr)
        pkeywordtype::definitionOf(getDatastore(), "TQLinkTypeDefKYT::del")->del(this);
}
void TQLinkTypeDefKYT::update() {
    if (getDatastore() != nullptr)
        pkeywordtype::definitionOf(getDatastore(), "TQLinkTypeDefKYT::update")->update(this);
}

TQString TQLinkTypeDefKYT::getDescription(const char* languageCode) {
    return _descriptionIn(kKeywordClass, languageCode, "TQLinkTypeDefKYT::getDescription");
}

void TQLinkTypeDefKYT::setDescription(const char* description, const char* languageCode) {
    _describeIn(kKeywordClass, description, languageCode, "TQLinkTypeDefKYT::setDescription");
}
