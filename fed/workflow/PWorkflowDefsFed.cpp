/*
 * Checks the arguments of each definition operation and then forwards it to the one installed
 * source. The checks run before the source is looked up, so a bad argument is reported even when
 * no source is installed. The datastore serves only for these checks and is not passed on, so one
 * source answers for all datastores.
 */
#include "PWorkflowDefsFed.h"

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "tqDatastore.h"

namespace {

PWorkflowDefsFed::Source* installed = nullptr;

PWorkflowDefsFed::Source* source(const char* function) {
    if (!installed) throwUsageError(341, function, __FILE__, __LINE__);
    return installed;
}

void checkWorkList(tqDatastore* datastore, const char* name, const char* function) {
    // Tested first: with both datastore and name null, 458 is raised and not 2517.
    if (!datastore) vloRaiseCore<TQException>(458, function, __FILE__, __LINE__, "");
    if (!name || !*name)
        vloRaise<TQException>(PClsEnvFed::gantryMsg(2517), 2517, PThrowSite{__FILE__, function, __LINE__});
}

}  // namespace

PWorkflowDefsFed::Source::~Source() = default;

void PWorkflowDefsFed::setSource(Source* s) { installed = s; }

bool PWorkflowDefsFed::hasDiagram(tqDatastore* datastore, const char* name) {
    // A null datastore gives an empty type, which matches neither name and so ends in 307, unlike
    // the 458 of the work-list operations.
    TQString type = datastore ? datastore->datastoreType() : TQString();
    if (type != "Fed" && type != "KYT")
        throwUsageError(307, "TQWorkFlowServiceFed::listWorkFlowTemplates", __FILE__, __LINE__, "");
    return source("TQWorkFlowMgmtFed::retrieveWorkFlowDiagram")->hasDiagram(name);
}

TQString PWorkflowDefsFed::retrieveWorkList(tqDatastore* datastore, const char* name) {
    checkWorkList(datastore, name, "TQWorkListAdminFed::retrieve");
    return source("TQWorkListAdminFed::retrieve")->retrieveWorkList(name);
}

void PWorkflowDefsFed::addWorkList(tqDatastore* datastore, const char* name, const char* aclName) {
    checkWorkList(datastore, name, "TQWorkListAdminFed::add");
    source("TQWorkListAdminFed::add")->addWorkList(name, aclName);
}

void PWorkflowDefsFed::updateWorkList(tqDatastore* datastore, const char* name, const char* aclName) {
    checkWorkList(datastore, name, "TQWorkListAdminFed::update");
    source("TQWorkListAdminFed::update")->updateWorkList(name, aclName);
}

void PWorkflowDefsFed::delWorkList(tqDatastore* datastore, const char* name) {
    checkWorkList(datastore, name, "TQWorkListAdminFed::del");
    source("TQWorkListAdminFed::del")->delWorkList(name);
}
