// The 48 native methods of com.orvane.rk.sdk.server.TQWorkFlowServiceFed.
// None returns a value or throws: every outcome goes back through callbacks
// on the service object and the result object.
#include <jni.h>

#include <cstdio>
#include <functional>

#include "WfBridge.h"
#include "WfFiles.h"
#include "os/OsLibrary.h"
#include "os/OsProcess.h"
#include "os/OsWipe.h"

using namespace wfb;

// JNI finds a native by its exported name, made of "Java_", the package, the class and the method.
// WF_NATIVE(listWTNative) thus defines the function for the Java method listWTNative. The name
// must match the Java declaration exactly, and extern "C" keeps C++ from changing it.
#define WF_NATIVE(name) extern "C" JNIEXPORT void JNICALL Java_com_orvane_rk_sdk_server_TQWorkFlowServiceFed_##name

namespace {

// The three arrays run in parallel: index n - 1 belongs to library n, whose resolution codes lie
// in the hundreds of n. Loading and unloading both walk them, so an entry moved in one array must
// move in the others.
const char* const LIBRARIES[] = {"zpalib1", "zpalib2", "zpalib3", "zpalib4"};
const char* const MODULE_SETTERS[] = {"setLibCom", "setLibRun", "setLibCbr", "setLibCon"};
const char* const MODULE_GETTERS[] = {"getLibCom", "getLibRun", "getLibCbr", "getLibCon"};

// An absent text goes to the engine as null and an empty one as "". The pointer belongs to the
// optional, which must live until the engine call has returned.
const char* ptr(const std::optional<std::string>& t) { return t ? t->c_str() : nullptr; }
// Null or empty counts as not set.
const char* given(const std::optional<std::string>& t) { return t && !t->empty() ? t->c_str() : nullptr; }

// Logs off and releases a session the bridge opened.
void closeSession(const Api& a, ZpaHandle session) {
    // Both results are dropped, and the handle is released even when the logoff fails.
    // disconnectNative differs: it stops at a failed logoff and reports it.
    a.ZpajExecutionServiceLogoff(session);
    ZpaHandle copy = session;
    a.ZpajExecutionServiceDeallocate(&copy);
}

// The members that startWFNative, checkInWINative and updateWCNative write,
// in their order, from the object's getters; the result of the last write.
int32_t writeMembers(Java& j, const Api& a, ZpaHandle container, jobject o, jint priority) {
    // The optional that callText returns is a temporary of the calling statement, so the pointer
    // stays valid until the engine has returned.
    auto text = [&](const char* member, const std::optional<std::string>& value) {
        return a.ZpajReadWriteContainerSetStringValue(container, member, ptr(value));
    };
    // A write that fails does not stop the ones after it, so each member gets its attempt.
    int32_t rc = a.ZpajReadWriteContainerSetLongValue(container, "Priority", priority);
    rc = text("WorkPacketID", j.callText(o, "getWorkpacketID"));
    rc = text("ActionList", j.callText(o, "getActionList"));
    rc = text("ActionPerformed", j.callText(o, "getActionPerformed"));
    // Each row pairs the stem of a member name with an indexed getter. Row 1 with i = 2 writes
    // "UserVariableName2" from getUserVarName(2). The five prompts come first, then the five
    // names, then the five values.
    const char* rows[][2] = {{"UserVariablePrompt", "getUserVarPrompt"},
                             {"UserVariableName", "getUserVarName"},
                             {"UserVariableValue", "getUserVarValue"}};
    for (auto& row : rows)
        for (jint i = 0; i < 5; ++i) rc = text((std::string(row[0]) + std::to_string(i)).c_str(), j.callText(o, row[1], i));
    rc = text("PersistentID", j.callText(o, "getPersistentID"));
    rc = a.ZpajReadWriteContainerSetLongValue(container, "SemanticClassification",
                                              j.callInt(o, "getSemanticClassification"));
    rc = text("ShowUserVariableDialog", j.callText(o, "getShowUserVariableDialog"));
    return rc;
}

// A native that finds nothing to work on: no table, or a needed text absent.
bool ready(Java& j, jobject service, jobject result, const Service& s) {
    // The table is null both for an id that finds no engine and for a load that left entries
    // unresolved. Past this check a caller can therefore use the table's entries without testing
    // each for null.
    if (s.api) return true;
    report(j, service, result, -1);
    return false;
}

// The natives that release engine objects held in cells: only cells this
// library issued, each dropped once the engine released its handle.
void freeCells(jint first, jint second, const std::function<int32_t(ZpaHandle*)>& one,
               const std::function<int32_t(ZpaHandle*)>& two) {
    // The engine gets the address of the handle in the cell. A cell whose release fails is kept,
    // so that its id still works for another attempt, and a failure on the first cell does not
    // hold back the second.
    if (ZpaHandle* c = cell(first); c && one(c) == 0) dropCell(first);
    if (ZpaHandle* c = cell(second); c && two(c) == 0) dropCell(second);
}

}  // namespace

// ---- loading -----------------------------------------------------------------

WF_NATIVE(loadDLLNative)(JNIEnv* env, jobject, jobject service) {
    Java j(env);
    // The engine gets its id before a library is opened, so Java holds one even after a failed
    // load and unloadDLLNative can free what was allocated here.
    auto* engine = new Engine;
    j.call(service, "setPwfapi", "(I)V", jint(issue(Kind::engine, engine)));
    int32_t rc = 0;
    for (int n = 1; n <= 4; ++n) {
        void* module = os::openLibrary(LIBRARIES[n - 1]);
        if (!module) {
            // A missing library gives its number times 100 plus 1, so 201 for the second. The loop
            // goes on to the next library, and a later one that is missing replaces the code: with
            // the second and fourth absent the result is 401.
            rc = n * 100 + 1;
            continue;
        }
        // The module is registered even when an earlier library has failed, so that
        // unloadDLLNative finds and closes it.
        j.call(service, MODULE_SETTERS[n - 1], "(I)V", jint(issue(Kind::module, module)));
        for (const Resolution& r : resolutions()) {
            // After the first failure no further entry is resolved, though the remaining libraries
            // are still opened.
            if (rc != 0) break;
            // The hundreds of a code name its library: a code of 215 gives 215 / 100 = 2 and is
            // looked up in the second library only.
            if (r.code / 100 != n) continue;
            void* entry = os::findSymbol(module, entryName(r.field));
            if (!entry) rc = r.code;
            else *field(engine->api, r.field) = entry;
        }
    }
    if (rc == 0) {
        // This records only that the table is filled. It stays true when the connect on the next
        // line fails, so the entries remain usable and Java learns of the failure through setRC.
        engine->complete = true;
        rc = engine->api.ZpajGlobalConnect();
    }
    j.call(service, "setRC", "(I)V", jint(rc));
}

WF_NATIVE(unloadDLLNative)(JNIEnv* env, jobject, jobject service) {
    Java j(env);
    jint id = j.callInt(service, "getPwfapi");
    // The id is withdrawn before the engine is deleted, and the block runs only if this call
    // withdrew it. The service object keeps the old id, but a second unload then finds nothing
    // under it and deletes nothing twice.
    if (auto* engine = static_cast<Engine*>(lookup(id, Kind::engine)); engine && withdraw(id, Kind::engine)) {
        // A session still open would outlive the engine's libraries.
        if (engine->complete && engine->session) closeSession(engine->api, engine->session);
        // After a partial load this entry can be null, hence the test. The call has to come before
        // the loop below, which closes the library that holds its code.
        if (engine->api.ZpajGlobalDisconnect) engine->api.ZpajGlobalDisconnect();
        delete engine;
    }
    for (int n = 0; n < 4; ++n) {
        jint m = j.callInt(service, MODULE_GETTERS[n]);
        // An id of 0 stands for no module. As with the engine, a library is closed only by the
        // call that withdrew its id.
        void* module = m ? lookup(m, Kind::module) : nullptr;
        if (module && withdraw(m, Kind::module)) os::closeLibrary(module);
        // The 0 is stored whether or not a library was closed, so a repeated unload skips this
        // slot.
        j.call(service, MODULE_SETTERS[n], "(I)V", jint(0));
    }
}

// ---- session -----------------------------------------------------------------

WF_NATIVE(connectNative)(JNIEnv* env, jobject, jstring, jstring user, jstring password, jint, jobject service) {
    Java j(env);
    Service s(j, service);
    // There is no result object in this native, so ready and report are not used: both the code
    // and the message go to the service object.
    if (!s.api) {
        j.call(service, "setRC", "(I)V", jint(-1));
        j.setText(service, "setMessage", "UNKNOWN");
        return;
    }
    const Api& a = *s.api;
    auto userText = j.text(user);
    auto passwordText = j.text(password);
    // A second connect replaces the session; the first is closed, not left open.
    if (s.engine->session) {
        closeSession(a, s.engine->session);
        s.engine->session = 0;
    }
    ZpaHandle handle = 0;
    // This names the engine call under way. On failure setMessage gets that name, such as
    // "ZpajExecutionServiceLogon", instead of the name of the return code that other natives send.
    const char* failed = "ZpajExecutionServiceAllocate";
    int32_t rc = a.ZpajExecutionServiceAllocate(&handle);
    if (rc == 0) {
        failed = "ZpajExecutionServiceLogon";
        rc = a.ZpajExecutionServiceLogon(handle, ptr(userText), ptr(passwordText), 0, 0);
        if (rc == 0) {
            // The engine remembers the session so that a later connect or the unload can close it
            // even if Java never disconnects.
            s.engine->session = handle;
            j.call(service, "setServiceInfo", "(I)V", jint(handle));
        } else {
            a.ZpajExecutionServiceDeallocate(&handle);  // Java never sees it
        }
    }
    // The wipe must follow the logon, which reads the password through a pointer into this text.
    // It is reached whether the allocation and logon worked or not.
    if (passwordText) os::wipe(*passwordText);
    j.call(service, "setRC", "(I)V", jint(rc));
    if (rc != 0) {
        j.setText(service, "setMessage", failed);
        return;
    }
    // On success the message slot carries the setting VLOWFACLOFF, with "0" as its starting value.
    std::string flag = "0";
    os::findEnvironment("VLOWFACLOFF", flag);
    j.setText(service, "setMessage", flag.c_str());
}

WF_NATIVE(disconnectNative)(JNIEnv* env, jobject, jobject service) {
    Java j(env);
    Service s(j, service);
    if (!s.api) {
        j.setText(service, "setMessage", "UNKNOWN");
        j.call(service, "setRC", "(I)V", jint(-1));
        return;
    }
    const Api& a = *s.api;
    const char* message = "ZpajExecutionServiceLogoff";
    // The session logged off is the one the service object names, which need not be the one the
    // engine remembers. If this fails the handle is not released.
    int32_t rc = a.ZpajExecutionServiceLogoff(s.session);
    if (rc == 0) {
        ZpaHandle copy = s.session;
        message = "ZpajExecutionServiceDeallocate";
        rc = a.ZpajExecutionServiceDeallocate(&copy);
        // The engine's record is cleared only when it is this very session and its release worked.
        // Otherwise it stays, and a later connect or the unload closes it.
        if (rc == 0 && s.engine->session == s.session) s.engine->session = 0;
    }
    // A successful disconnect leaves the message as it was and sends only the code.
    if (rc != 0) j.setText(service, "setMessage", message);
    j.call(service, "setRC", "(I)V", jint(rc));
}

// ---- definition import and export ----------------------------------------------

WF_NATIVE(importVXLNative)(JNIEnv* env, jobject, jstring vxl, jstring log, jstring options, jstring user,
                           jstring password, jobject result, jobject service) {
    Java j(env);
    VxlRun run;
    // When prepare returns false it has already called Java with the outcome, so nothing more is
    // reported. The destructor of run wipes the password on this early return too.
    if (!run.prepare(j, vxl, log, user, password, result, service)) return;
    // Absent options become empty text, which adds no argument to the tool's command.
    run.importVxl(j, j.text(options).value_or(""), result, service);
}

WF_NATIVE(exportVXLNative)(JNIEnv* env, jobject, jstring vxl, jstring log, jstring cValue, jstring user,
                           jstring password, jobject result, jobject service) {
    Java j(env);
    VxlRun run;
    if (!run.prepare(j, vxl, log, user, password, result, service)) return;
    // An absent value is treated as an empty one, and the tool then gets no "-c" at all.
    run.exportVxl(j, j.text(cValue).value_or(""), result, service);
}

// ---- process templates -----------------------------------------------------------

WF_NATIVE(listWTNative)(JNIEnv* env, jobject, jobject list, jobject service) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, list, s)) return;
    const Api& a = *s.api;
    ZpaHandle v = 0;
    int32_t rc = a.ZpajExecutionServiceQueryProcessTemplates(s.session, nullptr, nullptr, nullptr, &v);
    if (rc == 0) {
        // The size is read once, and each call for the next element moves the vector on. Every
        // element is released before the next is fetched, and the vector after its last element.
        uint32_t n = a.ZpajProcessTemplateVectorSize(v);
        for (uint32_t i = 0; i < n; ++i) {
            ZpaHandle t = a.ZpajProcessTemplateVectorNextElement(v);
            j.setText(list, "addWT", readText(a.ZpajProcessTemplateName, t).c_str());
            releaseElement(a, Vec::templ, t);
        }
        releaseVector(a, Vec::templ, v);
    }
    report(j, service, list, rc);
}

namespace {

// Retrieving and deleting a template share the find, the release and the report; `remove` chooses
// what happens between them.
void onTemplate(JNIEnv* env, jstring name, jobject t, jobject service, bool remove) {
    Java j(env);
    auto nameText = j.text(name);
    // Without a name only setRC is called: the service object is not consulted and its message
    // stays as it was.
    if (!nameText) {
        j.call(t, "setRC", "(I)V", jint(-1));
        return;
    }
    Service s(j, service);
    if (!ready(j, service, t, s)) return;
    const Api& a = *s.api;
    Found f = findOne(a, s.session, Vec::templ, nameFilter(*nameText));
    if (f.rc == 0) {
        if (remove) {
            // A template being deleted is not read, so in that case t receives nothing but the
            // outcome.
            f.rc = a.ZpajProcessTemplateDelete(f.element, 1, 1, 1);
        } else {
            j.setText(t, "setDescription", readText(a.ZpajProcessTemplateDescription, f.element).c_str());
            j.setTime(t, "setCreationTime", a.ZpajProcessTemplateCreationTime(f.element));
            j.setTime(t, "setModifiedTime", a.ZpajProcessTemplateLastModificationTime(f.element));
        }
    }
    // The code is copied out because release works on f itself. Reporting comes last, so the found
    // handles have gone back to the engine before these final callbacks run.
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, t, rc);
}

}  // namespace

WF_NATIVE(retrieveWTNative)(JNIEnv* env, jobject, jstring name, jobject t, jobject service) {
    onTemplate(env, name, t, service, false);
}

WF_NATIVE(deleteWTNative)(JNIEnv* env, jobject, jstring name, jobject t, jobject service) {
    onTemplate(env, name, t, service, true);
}

// ---- process instances -------------------------------------------------------------

WF_NATIVE(addWFNative)(JNIEnv* env, jobject, jstring newName, jstring templateName, jobject p, jobject service) {
    Java j(env);
    auto instanceName = j.text(newName);
    auto templ = j.text(templateName);
    // Only the template name is required. An absent instance name is passed to the engine as null.
    if (!templ) {
        j.call(p, "setRC", "(I)V", jint(-1));
        return;
    }
    Service s(j, service);
    if (!ready(j, service, p, s)) return;
    const Api& a = *s.api;
    Found f = findOne(a, s.session, Vec::templ, nameFilter(*templ));
    if (f.rc == 0) {
        ZpaHandle instance = 0;
        f.rc = a.ZpajProcessTemplateCreateInstance(f.element, ptr(instanceName), 0, 0, 0, &instance);
        if (f.rc == 0) {
            // The name is read back from the created instance, not copied from newName, so Java
            // holds the name that the engine gave it.
            j.setText(p, "setName", readText(a.ZpajProcessInstanceName, instance).c_str());
            // The new instance is not part of f, so f.release would not cover it.
            releaseElement(a, Vec::instance, instance);
        }
    }
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, p, rc);
}

WF_NATIVE(startWFNative)(JNIEnv* env, jobject, jint, jint fill, jobject p, jobject service) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, p, s)) return;
    const Api& a = *s.api;
    jint priority = j.callInt(p, "getPriority");
    auto name = j.callText(p, "getName");
    if (!name) return report(j, service, p, -1);
    // This finds the one instance with that name and also obtains its input container, which
    // f.release later gives back.
    Found f = findWithContainer(a, s.session, Vec::instance, nameFilter(*name), ContainerOf::processInput);
    if (f.rc == 0) {
        // With fill at 0 the container is neither written nor passed on, and the engine gets 0 in
        // its place. With any other value the members are written before the start, and the code
        // reported is that of the start, not of the writes.
        if (fill != 0) writeMembers(j, a, f.container, p, priority);
        f.rc = a.ZpajProcessInstanceStart(f.element, fill != 0 ? f.container : 0);
    }
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, p, rc);
}

namespace {

// The members that find the instance by the process object's name and make
// one engine call on it.
void onInstance(JNIEnv* env, jobject p, jobject service, const std::function<int32_t(const Api&, ZpaHandle)>& act) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, p, s)) return;
    // The instance is identified by the process object's own getName. An object without a name is
    // reported as -1 before the engine is queried.
    auto name = j.callText(p, "getName");
    if (!name) return report(j, service, p, -1);
    const Api& a = *s.api;
    Found f = findOne(a, s.session, Vec::instance, nameFilter(*name));
    // The action runs only when exactly one instance matched, and its code then replaces that of
    // the find. With no match, or with two, the code stays -1 and the engine object is not
    // touched.
    if (f.rc == 0) f.rc = act(a, f.element);
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, p, rc);
}

}  // namespace

// The unnamed jint is not used, here or in the similar natives below: the instance is found by its
// name alone.
WF_NATIVE(terminateWFNative)(JNIEnv* env, jobject, jint, jobject p, jobject service) {
    onInstance(env, p, service, [](const Api& a, ZpaHandle i) { return a.ZpajProcessInstanceTerminate(i); });
}

// Any non-zero `deep` becomes 1, so a 5 from Java reaches the engine as 1.
WF_NATIVE(suspendWFNative)(JNIEnv* env, jobject, jint, jint deep, jobject p, jobject service) {
    onInstance(env, p, service,
               [deep](const Api& a, ZpaHandle i) { return a.ZpajProcessInstanceSuspend(i, deep != 0 ? 1 : 0); });
}

WF_NATIVE(suspendWFUntilNative)(JNIEnv* env, jobject, jint, jint year, jint month, jint day, jint hour, jint minute,
                                jint second, jint deep, jobject p, jobject service) {
    // Each number is narrowed to 16 bits without a range check, and -1 would become 65535, so the
    // caller must pass a valid date and time. The lambda refers to this local by address, which
    // holds because onInstance calls it before returning.
    ZpaTime until{uint16_t(year), uint16_t(month), uint16_t(day), uint16_t(hour), uint16_t(minute), uint16_t(second)};
    onInstance(env, p, service, [&](const Api& a, ZpaHandle i) {
        return a.ZpajProcessInstanceSuspendUntil(i, &until, deep != 0 ? 1 : 0);
    });
}

WF_NATIVE(resumeWFNative)(JNIEnv* env, jobject, jint, jint deep, jobject p, jobject service) {
    onInstance(env, p, service,
               [deep](const Api& a, ZpaHandle i) { return a.ZpajProcessInstanceResume(i, deep != 0 ? 1 : 0); });
}

WF_NATIVE(updateWFNative)(JNIEnv* env, jobject, jint, jstring description, jobject p, jobject service) {
    // The description is read up front because the action receives no Java object. An absent one
    // is passed as null.
    auto text = Java(env).text(description);
    onInstance(env, p, service,
               [&](const Api& a, ZpaHandle i) { return a.ZpajProcessInstanceSetDescription(i, ptr(text)); });
}

WF_NATIVE(delWFNative)(JNIEnv* env, jobject, jint, jobject p, jobject service) {
    onInstance(env, p, service, [](const Api& a, ZpaHandle i) { return a.ZpajProcessInstanceDelete(i); });
}

WF_NATIVE(retrieveWFNative)(JNIEnv* env, jobject, jstring name, jobject p, jobject service) {
    Java j(env);
    auto nameText = j.text(name);
    // As in onTemplate, an absent name is answered by setRC alone.
    if (!nameText) {
        j.call(p, "setRC", "(I)V", jint(-1));
        return;
    }
    Service s(j, service);
    if (!ready(j, service, p, s)) return;
    const Api& a = *s.api;
    Found f = findOne(a, s.session, Vec::instance, nameFilter(*nameText));
    if (f.rc == 0) {
        ZpaHandle i = f.element;
        j.setText(p, "setDescription", readText(a.ZpajProcessInstanceDescription, i).c_str());
        j.setText(p, "setWorkflowTemplate", readText(a.ZpajProcessInstanceProcessTemplateName, i).c_str());
        // The state goes to Java as the engine's own number, without translation.
        j.call(p, "setState", "(I)V", jint(a.ZpajProcessInstanceState(i)));
        j.setTime(p, "setModifiedTime", a.ZpajProcessInstanceLastModificationTime(i));
        j.setTime(p, "setChangeTime", a.ZpajProcessInstanceLastStateChangeTime(i));
        // The start, suspension and end times can be unset, so the engine is asked first. For an
        // unset time the setter is not called and the Java object keeps the value it had.
        if (!a.ZpajProcessInstanceStartTimeIsNull(i)) j.setTime(p, "setStartTime", a.ZpajProcessInstanceStartTime(i));
        if (!a.ZpajProcessInstanceSuspensionTimeIsNull(i))
            j.setTime(p, "setSuspensionTime", a.ZpajProcessInstanceSuspensionTime(i));
        if (!a.ZpajProcessInstanceEndTimeIsNull(i)) j.setTime(p, "setEndTime", a.ZpajProcessInstanceEndTime(i));
    }
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, p, rc);
}

WF_NATIVE(listWFNative)(JNIEnv* env, jobject, jstring filter, jstring sort, jint threshold, jobject list,
                        jobject service) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, list, s)) return;
    const Api& a = *s.api;
    auto filterText = j.text(filter);
    auto sortText = j.text(sort);
    // A threshold of -1 means no limit and is passed as a null pointer. Any other value is passed
    // by address: 50 arrives as a pointer to 50, and 0 likewise as a pointer to 0.
    int32_t limit = threshold;
    ZpaHandle v = 0;
    // An empty filter or sort text counts as none and becomes null.
    int32_t rc = a.ZpajExecutionServiceQueryProcessInstances(s.session, given(filterText), given(sortText),
                                                             threshold == -1 ? nullptr : &limit, &v);
    if (rc == 0) {
        uint32_t n = a.ZpajProcessInstanceVectorSize(v);
        for (uint32_t k = 0; k < n; ++k) {
            ZpaHandle i = a.ZpajProcessInstanceVectorNextElement(v);
            j.setText(list, "addWF", readText(a.ZpajProcessInstanceName, i).c_str());
            releaseElement(a, Vec::instance, i);
        }
        releaseVector(a, Vec::instance, v);
    }
    report(j, service, list, rc);
}

namespace {

// inConWFNative, inConWINative, outConWINative: the container of the engine
// object held in a cell this library issued; -1 for any other id.
void containerOfCell(JNIEnv* env, jint id, jobject receiver, jobject service,
                     int32_t (*Api::*entry)(ZpaHandle, ZpaHandle*)) {
    Java j(env);
    Service s(j, service);
    // The code starts at -1 and changes only when both the cell and the table are found. `entry`
    // points to a member of the table, so one body serves the three natives that differ only in
    // the engine call.
    ZpaHandle container = 0;
    int32_t rc = -1;
    if (ZpaHandle* c = cell(id); c && s.api) rc = (s.api->*entry)(*c, &container);
    // A failed request hands over no container, whatever the engine left.
    j.call(receiver, "setContainer", "(I)V", jint(rc == 0 ? container : 0));
    // The receiver gets its container first and the code after it, and both calls are made on
    // failure as well.
    report(j, service, receiver, rc);
}

}  // namespace

WF_NATIVE(inConWFNative)(JNIEnv* env, jobject, jint instanceCell, jobject receiver, jobject service) {
    containerOfCell(env, instanceCell, receiver, service, &Api::ZpajProcessInstanceInContainer);
}

WF_NATIVE(freeWFNative)(JNIEnv* env, jobject, jint instanceCell, jint vectorCell, jobject service) {
    Java j(env);
    Service s(j, service);
    // This native has no result object, and it returns without a callback when there is no table.
    // The outcome of the releases is not reported either.
    if (!s.api) return;
    const Api& a = *s.api;
    freeCells(instanceCell, vectorCell, [&](ZpaHandle* h) { return a.ZpajProcessInstanceDeallocate(h); },
              [&](ZpaHandle* h) { return a.ZpajProcessInstanceVectorDeallocate(h); });
}

// ---- worklists ------------------------------------------------------------------

WF_NATIVE(addWLNative)(JNIEnv* env, jobject, jstring name, jstring owner, jint, jstring description, jstring filter,
                       jstring sort, jint threshold, jobject wl, jobject service) {
    Java j(env);
    auto nameText = j.text(name);
    auto ownerText = j.text(owner);
    auto descriptionText = j.text(description);
    auto filterText = j.text(filter);
    auto sortText = j.text(sort);
    // A worklist needs a name. This case is reported before the service is looked up, with the
    // message set directly to "UNKNOWN".
    if (!nameText) {
        j.setText(service, "setMessage", "UNKNOWN");
        j.call(wl, "setRC", "(I)V", jint(-1));
        return;
    }
    Service s(j, service);
    if (!ready(j, service, wl, s)) return;
    const Api& a = *s.api;
    int32_t limit = threshold;
    ZpaHandle list = 0;
    // An empty owner is passed on as an empty text, while an empty description, filter or sort
    // text becomes null. The threshold follows the same rule as in listWFNative.
    int32_t rc = a.ZpajExecutionServiceCreateWorklist(s.session, nameText->c_str(), 1, ptr(ownerText),
                                                      given(descriptionText), given(filterText), given(sortText),
                                                      threshold == -1 ? nullptr : &limit, &list);
    // Java receives only the outcome, so the handle of the new worklist is not kept.
    releaseElement(a, Vec::worklist, list);
    report(j, service, wl, rc);
}

namespace {

// The natives that find the worklist named by the object's getName.
void onWorklist(JNIEnv* env, jobject wl, jobject service, const std::function<int32_t(Java&, const Api&, ZpaHandle)>& act) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, wl, s)) return;
    auto name = j.callText(wl, "getName");
    if (!name) return report(j, service, wl, -1);
    const Api& a = *s.api;
    // Worklists are matched by comparing names directly, not by a filter as instances and items
    // are. If two share the name, the first one found is used.
    Found f = findWorklist(a, s.session, *name);
    // The action also gets the Java object, because worklistContents calls back for each item
    // while it runs.
    if (f.rc == 0) f.rc = act(j, a, f.element);
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, wl, rc);
}

}  // namespace

WF_NATIVE(updateWLNative)(JNIEnv* env, jobject, jint, jstring unused, jint, jstring description, jstring filter,
                          jstring sort, jint threshold, jobject wl, jobject service) {
    Java j(env);
    (void)j.text(unused);
    auto descriptionText = j.text(description);
    auto filterText = j.text(filter);
    auto sortText = j.text(sort);
    int32_t limit = threshold;
    onWorklist(env, wl, service, [&](Java&, const Api& a, ZpaHandle list) {
        // The four writes stop at the first failure and nothing is undone. If the filter is
        // refused, the new description stays, the sort order and threshold keep their old values,
        // and the code of the filter call is reported.
        int32_t rc = a.ZpajPersistentListSetDescription(list, given(descriptionText));
        if (rc == 0) rc = a.ZpajPersistentListSetFilter(list, given(filterText));
        if (rc == 0) rc = a.ZpajPersistentListSetSortCriteria(list, given(sortText));
        // Here -1 hands over a null pointer, so the list is left without a limit.
        if (rc == 0) rc = a.ZpajPersistentListSetThreshold(list, threshold == -1 ? nullptr : &limit);
        return rc;
    });
}

WF_NATIVE(delWLNative)(JNIEnv* env, jobject, jint, jobject wl, jobject service) {
    onWorklist(env, wl, service, [](Java&, const Api& a, ZpaHandle list) { return a.ZpajPersistentListDelete(list); });
}

WF_NATIVE(retrieveWLNative)(JNIEnv* env, jobject, jstring name, jobject wl, jobject service) {
    Java j(env);
    auto nameText = j.text(name);
    Service s(j, service);
    if (!ready(j, service, wl, s)) return;
    // Unlike the natives that test the name before the service, this one tells both objects about
    // a missing name.
    if (!nameText) return report(j, service, wl, -1);
    const Api& a = *s.api;
    ZpaHandle v = 0;
    // The -1 stands for a failed query as well as for a name not found; the engine's own code for
    // the query is not passed on.
    int32_t rc = -1;
    if (a.ZpajExecutionServiceQueryWorklists(s.session, &v) == 0) {
        bool matched = false;
        uint32_t n = a.ZpajWorklistVectorSize(v);
        // The walk does not stop at a match, since the remaining elements still have to be fetched
        // and released. If two lists share the name, both are handed over and the setters of the
        // later one win.
        for (uint32_t k = 0; k < n; ++k) {
            ZpaHandle list = a.ZpajWorklistVectorNextElement(v);
            if (readText(a.ZpajPersistentListName, list) == *nameText) {
                matched = true;
                if (!a.ZpajPersistentListOwnerOfListIsNull(list))
                    j.setText(wl, "setOwnerName", readText(a.ZpajPersistentListOwnerOfList, list).c_str());
                if (!a.ZpajPersistentListDescriptionIsNull(list))
                    j.setText(wl, "setDescription", readText(a.ZpajPersistentListDescription, list).c_str());
                // An unset threshold is given as -1, the same value that addWLNative and
                // updateWLNative take for no limit, so a list read here can be written back
                // unchanged. This setter is called for each match, while the optional texts are
                // skipped when unset.
                jint limit = a.ZpajPersistentListThresholdIsNull(list) ? -1 : a.ZpajPersistentListThreshold(list);
                j.call(wl, "setThreshold", "(I)V", limit);
                if (!a.ZpajPersistentListFilterIsNull(list))
                    j.setText(wl, "setFilter", readText(a.ZpajPersistentListFilter, list).c_str());
                if (!a.ZpajPersistentListSortCriteriaIsNull(list))
                    j.setText(wl, "setSortCriteria", readText(a.ZpajPersistentListSortCriteria, list).c_str());
            }
            releaseElement(a, Vec::worklist, list);
        }
        releaseVector(a, Vec::worklist, v);
        rc = matched ? 0 : -1;
    }
    report(j, service, wl, rc);
}

namespace {

// Work items and notifications of a worklist, each handed over as its
// process instance's name, its own name and its owner.
void worklistContents(JNIEnv* env, jobject wl, jobject service, Vec kind, const char* method) {
    onWorklist(env, wl, service, [&](Java& j, const Api& a, ZpaHandle list) {
        ZpaHandle v = 0;
        // The kind selects the query, and a value other than workitem or pnote means activity
        // instance notifications. The same kind must go to vectorNext and the releases below, as
        // each kind has its own engine calls.
        int32_t rc = kind == Vec::workitem ? a.ZpajWorklistQueryWorkitems(list, &v)
                     : kind == Vec::pnote  ? a.ZpajWorklistQueryProcessInstanceNotifications(list, &v)
                                           : a.ZpajWorklistQueryActivityInstanceNotifications(list, &v);
        // After a failed query there is no vector to walk or release.
        if (rc != 0) return rc;
        // A handle of 0 marks the end of the vector, so no size is needed.
        while (ZpaHandle item = vectorNext(a, kind, v)) {
            jstring process = j.string(readText(a.ZpajItemProcessInstanceName, item).c_str());
            jstring own = j.string(readText(a.ZpajItemName, item).c_str());
            jstring owner = j.string(readText(a.ZpajItemOwner, item).c_str());
            j.call(wl, method, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", process, own, owner);
            // JNI frees local references only when the native returns. Three new strings per item
            // would pile up on a long worklist, so they are deleted as soon as the callback has
            // used them.
            for (jstring t : {process, own, owner})
                if (t) j.env()->DeleteLocalRef(t);
            releaseElement(a, kind, item);
        }
        releaseVector(a, kind, v);
        return rc;
    });
}

}  // namespace

// The three natives here differ only in the kind of element and in the Java method that receives
// it. That method must take three strings, in the order process instance, own name, owner.
WF_NATIVE(retrieveWLWINative)(JNIEnv* env, jobject, jint, jobject wl, jobject service) {
    worklistContents(env, wl, service, Vec::workitem, "addItem");
}

WF_NATIVE(retrieveWLPNNative)(JNIEnv* env, jobject, jint, jobject wl, jobject service) {
    worklistContents(env, wl, service, Vec::pnote, "addPN");
}

WF_NATIVE(retrieveWLANNative)(JNIEnv* env, jobject, jint, jobject wl, jobject service) {
    worklistContents(env, wl, service, Vec::anote, "addAN");
}

WF_NATIVE(listWLNative)(JNIEnv* env, jobject, jobject lists, jobject service) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, lists, s)) return;
    const Api& a = *s.api;
    ZpaHandle v = 0;
    // Here the code of the query is reported as it is, whereas retrieveWLNative turns a failure
    // into -1.
    int32_t rc = a.ZpajExecutionServiceQueryWorklists(s.session, &v);
    if (rc == 0) {
        uint32_t n = a.ZpajWorklistVectorSize(v);
        for (uint32_t k = 0; k < n; ++k) {
            ZpaHandle list = a.ZpajWorklistVectorNextElement(v);
            j.setText(lists, "addWL", readText(a.ZpajPersistentListName, list).c_str());
            releaseElement(a, Vec::worklist, list);
        }
        releaseVector(a, Vec::worklist, v);
    }
    report(j, service, lists, rc);
}

WF_NATIVE(freeWLNative)(JNIEnv* env, jobject, jint listCell, jint vectorCell, jobject service) {
    Java j(env);
    Service s(j, service);
    if (!s.api) return;
    const Api& a = *s.api;
    // The first cell must hold a worklist and the second a vector of worklists, because each is
    // released by its own engine call.
    freeCells(listCell, vectorCell, [&](ZpaHandle* h) { return a.ZpajWorklistDeallocate(h); },
              [&](ZpaHandle* h) { return a.ZpajWorklistVectorDeallocate(h); });
}

// ---- work items -----------------------------------------------------------------

WF_NATIVE(retrieveWINative)(JNIEnv* env, jobject, jstring name, jstring processName, jobject wi, jobject service) {
    Java j(env);
    auto nameText = j.text(name);
    auto processText = j.text(processName);
    Service s(j, service);
    if (!ready(j, service, wi, s)) return;
    // The owner is part of the search, so Java must have set it on the object before the call. It
    // is overwritten further down with the owner that the engine reports.
    auto owner = j.callText(wi, "getOwnerName");
    if (!nameText || !processText || !owner) return report(j, service, wi, -1);
    const Api& a = *s.api;
    Found f = findOne(a, s.session, Vec::workitem, itemFilter(*nameText, *processText, *owner));
    if (f.rc == 0) {
        ZpaHandle i = f.element;
        // The refresh brings the item up to date before it is read, and its code becomes the
        // outcome. The setters below run whatever that code is.
        f.rc = a.ZpajItemRefresh(i);
        // Description, start time and first notification time are tested first because they can be
        // unset; the object then keeps its earlier value.
        if (!a.ZpajItemDescriptionIsNull(i)) j.setText(wi, "setDescription", readText(a.ZpajItemDescription, i).c_str());
        j.call(wi, "setState", "(I)V", jint(a.ZpajWorkitemState(i)));
        j.setTime(wi, "setModifiedTime", a.ZpajItemLastModificationTime(i));
        j.setTime(wi, "setCreationTime", a.ZpajItemCreationTime(i));
        if (!a.ZpajItemStartTimeIsNull(i)) j.setTime(wi, "setStartTime", a.ZpajItemStartTime(i));
        if (!a.ZpajWorkitemFirstNotificationTimeIsNull(i))
            j.setTime(wi, "setNotificationTime", a.ZpajWorkitemFirstNotificationTime(i));
        j.setTime(wi, "setReceivedTime", a.ZpajItemReceivedTime(i));
        j.call(wi, "setReceiveReason", "(I)V", jint(a.ZpajItemReceivedAs(i)));
        j.setText(wi, "setOwnerName", readText(a.ZpajItemOwner, i).c_str());
        j.call(wi, "setPriority", "(I)V", jint(a.ZpajWorkitemPriority(i)));
    }
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, wi, rc);
}

WF_NATIVE(listWINative)(JNIEnv* env, jobject, jstring filter, jstring sort, jint threshold, jobject list,
                        jobject service) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, list, s)) return;
    const Api& a = *s.api;
    auto filterText = j.text(filter);
    auto sortText = j.text(sort);
    int32_t limit = threshold;
    ZpaHandle v = 0;
    int32_t rc = a.ZpajExecutionServiceQueryWorkitems(s.session, given(filterText), given(sortText),
                                                      threshold == -1 ? nullptr : &limit, &v);
    if (rc == 0) {
        // This is the same walk as in worklistContents, but over a query of the whole session
        // instead of one worklist. It ends at a handle of 0.
        while (ZpaHandle item = a.ZpajWorkitemVectorNextElement(v)) {
            jstring process = j.string(readText(a.ZpajItemProcessInstanceName, item).c_str());
            jstring own = j.string(readText(a.ZpajItemName, item).c_str());
            jstring owner = j.string(readText(a.ZpajItemOwner, item).c_str());
            j.call(list, "addItem", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", process, own, owner);
            // The strings of each pass are freed at once, so their number does not grow with the
            // length of the list.
            for (jstring t : {process, own, owner})
                if (t) env->DeleteLocalRef(t);
            releaseElement(a, Vec::workitem, item);
        }
        releaseVector(a, Vec::workitem, v);
    }
    report(j, service, list, rc);
}

namespace {

// The choices are: find the item by its three names alone, demand in addition that it is ready in
// a running process, or obtain its output container along with it.
enum class ItemFind { plain, ready, outContainer };

// The frame of the action natives: the three texts of the object, the find,
// the action, the releases.
void onItem(JNIEnv* env, jobject wi, jobject service, ItemFind how,
            const std::function<int32_t(Java&, const Api&, Found&)>& act) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, wi, s)) return;
    // The names cross over: getActivityName holds the name of the item, and getName that of its
    // process instance. All three must be present, though they may be empty.
    auto activity = j.callText(wi, "getActivityName");
    auto process = j.callText(wi, "getName");
    auto owner = j.callText(wi, "getOwnerName");
    if (!activity || !process || !owner) return report(j, service, wi, -1);
    const Api& a = *s.api;
    std::string filter = itemFilter(*activity, *process, *owner);
    // Only the ready search separates its failures: no match gives -2 and several give -3, where
    // the other two searches answer -1 for both. An item that exists but is not in state READY
    // therefore also ends as -2.
    Found f = how == ItemFind::ready ? findOne(a, s.session, Vec::workitem,
                                               filter + " AND PROCESS_STATE = RUNNING AND STATE = READY", -2, -3)
              : how == ItemFind::outContainer
                  ? findWithContainer(a, s.session, Vec::workitem, filter, ContainerOf::itemOutput)
                  : findOne(a, s.session, Vec::workitem, filter);
    // The action gets the whole Found, not just the element, because checkInWINative also needs
    // the container.
    if (f.rc == 0) f.rc = act(j, a, f);
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, wi, rc);
}

}  // namespace

WF_NATIVE(startWINative)(JNIEnv* env, jobject, jint, jint force, jobject wi, jobject service) {
    // Only a `force` of exactly 1 restarts the item; 2 or -1 leads to the ordinary start. The
    // `deep` flags of the process natives differ in taking any non-zero value.
    onItem(env, wi, service, ItemFind::plain, [force](Java&, const Api& a, Found& f) {
        return force == 1 ? a.ZpajWorkitemForceRestart(f.element) : a.ZpajWorkitemStart(f.element);
    });
}

WF_NATIVE(finishWINative)(JNIEnv* env, jobject, jint, jobject wi, jobject service) {
    onItem(env, wi, service, ItemFind::plain,
           [](Java&, const Api& a, Found& f) { return a.ZpajWorkitemForceFinish(f.element); });
}

WF_NATIVE(checkOutWINative)(JNIEnv* env, jobject, jint, jobject wi, jobject service) {
    onItem(env, wi, service, ItemFind::ready, [](Java&, const Api& a, Found& f) {
        // The item is refreshed before the check-out, and a failed refresh returns its code
        // without attempting one.
        int32_t rc = a.ZpajItemRefresh(f.element);
        if (rc != 0) return rc;
        ZpaHandle programData = 0;
        rc = a.ZpajWorkitemCheckOut(f.element, 4, 0, &programData);
        // Java does not receive the program data. It is released whenever the engine handed some
        // over, even alongside an error code.
        if (programData) a.ZpajProgramDataDeallocate(&programData);
        return rc;
    });
}

// The search here has no condition on the state, unlike the one for the check-out itself.
WF_NATIVE(cancelCheckOutWINative)(JNIEnv* env, jobject, jint, jobject wi, jobject service) {
    onItem(env, wi, service, ItemFind::plain,
           [](Java&, const Api& a, Found& f) { return a.ZpajWorkitemCancelCheckOut(f.element); });
}

WF_NATIVE(checkInWINative)(JNIEnv* env, jobject, jint, jint withContainer, jobject wi, jobject service) {
    jint priority = Java(env).callInt(wi, "getPriority");
    onItem(env, wi, service, ItemFind::outContainer, [&](Java& j, const Api& a, Found& f) {
        // Without the container the engine gets 0, although the search has obtained one; f.release
        // gives it back unused.
        if (withContainer == 0) return a.ZpajWorkitemCheckIn(f.element, 0, 0);
        // The members must be in the output container before it is handed to the check-in. The
        // code reported is that of the check-in, not of the writes.
        writeMembers(j, a, f.container, wi, priority);
        return a.ZpajWorkitemCheckIn(f.element, f.container, 0);
    });
}

WF_NATIVE(transferWINative)(JNIEnv* env, jobject, jint, jstring newOwner, jobject wi, jobject service) {
    // The new owner is read before the search and outlives the action, which uses a pointer into
    // it. An absent owner is passed as null.
    auto owner = Java(env).text(newOwner);
    onItem(env, wi, service, ItemFind::plain,
           [&](Java&, const Api& a, Found& f) { return a.ZpajItemTransfer(f.element, ptr(owner)); });
}

// Cancelling an item terminates it in the engine; a check-out alone is taken back by
// cancelCheckOutWINative.
WF_NATIVE(cancelWINative)(JNIEnv* env, jobject, jint, jobject wi, jobject service) {
    onItem(env, wi, service, ItemFind::plain,
           [](Java&, const Api& a, Found& f) { return a.ZpajWorkitemTerminate(f.element); });
}

// The number from Java is the id of a cell, not an engine handle, and an id that finds no cell is
// answered with container 0 and code -1.
WF_NATIVE(inConWINative)(JNIEnv* env, jobject, jint itemCell, jobject receiver, jobject service) {
    containerOfCell(env, itemCell, receiver, service, &Api::ZpajWorkitemInContainer);
}

WF_NATIVE(outConWINative)(JNIEnv* env, jobject, jint itemCell, jobject receiver, jobject service) {
    containerOfCell(env, itemCell, receiver, service, &Api::ZpajWorkitemOutContainer);
}

WF_NATIVE(freeWINative)(JNIEnv* env, jobject, jint itemCell, jint vectorCell, jobject service) {
    Java j(env);
    Service s(j, service);
    if (!s.api) return;
    const Api& a = *s.api;
    freeCells(itemCell, vectorCell, [&](ZpaHandle* h) { return a.ZpajWorkitemDeallocate(h); },
              [&](ZpaHandle* h) { return a.ZpajWorkitemVectorDeallocate(h); });
}

// ---- notifications --------------------------------------------------------------

WF_NATIVE(retrieveWNNative)(JNIEnv* env, jobject, jstring name, jstring processName, jint kind, jobject n,
                            jobject service) {
    Java j(env);
    auto nameText = j.text(name);
    auto processText = j.text(processName);
    Service s(j, service);
    if (!ready(j, service, n, s)) return;
    auto owner = j.callText(n, "getOwnerName");
    // Kind 3 is a process instance notification and kind 4 an activity instance notification; any
    // other value is refused below.
    const bool process = kind == 3;
    // The name is needed only for kind 4. A process notification is found by process and owner, so
    // kind 3 goes ahead with a null name.
    if ((kind != 3 && kind != 4) || !processText || !owner || (!process && !nameText))
        return report(j, service, n, -1);
    const Api& a = *s.api;
    Found f = process ? findOne(a, s.session, Vec::pnote, processNoteFilter(*processText, *owner))
                      : findOne(a, s.session, Vec::anote, itemFilter(*nameText, *processText, *owner));
    if (f.rc == 0) {
        ZpaHandle i = f.element;
        // As for work items, the code of the refresh is the outcome and the setters run in either
        // case.
        f.rc = a.ZpajItemRefresh(i);
        if (process) {
            if (!a.ZpajItemDescriptionIsNull(i))
                j.setText(n, "setDescription", readText(a.ZpajItemDescription, i).c_str());
            // For kind 3 the state is that of the process instance, for kind 4 that of the
            // notification itself. The numbers come from different engine calls, so Java must read
            // them together with the kind.
            j.call(n, "setState", "(I)V", jint(a.ZpajItemProcessInstanceState(i)));
        } else {
            j.call(n, "setState", "(I)V", jint(a.ZpajActivityInstanceNotificationState(i)));
        }
        j.setTime(n, "setModifiedTime", a.ZpajItemLastModificationTime(i));
        j.setTime(n, "setCreationTime", a.ZpajItemCreationTime(i));
        if (!a.ZpajItemStartTimeIsNull(i)) j.setTime(n, "setStartTime", a.ZpajItemStartTime(i));
        // Each kind has its own entry for the notification time, and each time is tested for being
        // unset before it is read.
        if (process) {
            if (!a.ZpajProcessInstanceNotificationTimeIsNull(i))
                j.setTime(n, "setNotificationTime", a.ZpajProcessInstanceNotificationTime(i));
        } else if (!a.ZpajActivityInstanceFirstNotificationTimeIsNull(i)) {
            j.setTime(n, "setNotificationTime", a.ZpajActivityInstanceNotificationFirstNotificationTime(i));
        }
        j.setTime(n, "setReceivedTime", a.ZpajItemReceivedTime(i));
        j.call(n, "setReceiveReason", "(I)V", jint(a.ZpajItemReceivedAs(i)));
        j.setText(n, "setOwnerName", readText(a.ZpajItemOwner, i).c_str());
        // A priority is handed over for activity notifications only; for kind 3 the object keeps
        // the one it had.
        if (!process) j.call(n, "setPriority", "(I)V", jint(a.ZpajActivityInstanceNotificationPriority(i)));
    }
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, n, rc);
}

namespace {

void onNotification(JNIEnv* env, jint kind, jobject n, jobject service,
                    const std::function<int32_t(const Api&, ZpaHandle)>& act) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, n, s)) return;
    auto activity = j.callText(n, "getActivityName");
    auto process = j.callText(n, "getName");
    auto owner = j.callText(n, "getOwnerName");
    // All three texts must be present for both kinds, even though the search for kind 3 uses only
    // the activity name and the owner.
    if ((kind != 3 && kind != 4) || !activity || !process || !owner) return report(j, service, n, -1);
    const Api& a = *s.api;
    // A process notification is named by its process in getActivityName.
    Found f = kind == 3 ? findOne(a, s.session, Vec::pnote, processNoteFilter(*activity, *owner))
                        : findOne(a, s.session, Vec::anote, itemFilter(*activity, *process, *owner));
    // The action runs on the single notification found, and its code becomes the outcome.
    if (f.rc == 0) f.rc = act(a, f.element);
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, n, rc);
}

}  // namespace

WF_NATIVE(transferWNNative)(JNIEnv* env, jobject, jint kind, jstring newOwner, jobject n, jobject service) {
    // Both kinds are transferred through the same item call that transferWINative uses, so the
    // action does not need to know the kind.
    auto owner = Java(env).text(newOwner);
    onNotification(env, kind, n, service, [&](const Api& a, ZpaHandle i) { return a.ZpajItemTransfer(i, ptr(owner)); });
}

// A notification is deleted from the engine, where cancelWINative terminates a work item.
WF_NATIVE(cancelWNNative)(JNIEnv* env, jobject, jint kind, jobject n, jobject service) {
    onNotification(env, kind, n, service, [](const Api& a, ZpaHandle i) { return a.ZpajItemDelete(i); });
}

WF_NATIVE(freeWNNative)(JNIEnv* env, jobject, jint noteCell, jint vectorCell, jint kind, jobject service) {
    Java j(env);
    Service s(j, service);
    if (!s.api) return;
    const Api& a = *s.api;
    // The kind must be that of the objects in the cells, since it selects the engine's release
    // calls. For a value other than 3 or 4 nothing is released and both cells stay valid.
    if (kind == 3)
        freeCells(noteCell, vectorCell, [&](ZpaHandle* h) { return a.ZpajProcessInstanceNotificationDeallocate(h); },
                  [&](ZpaHandle* h) { return a.ZpajProcessInstanceNotificationVectorDeallocate(h); });
    else if (kind == 4)
        freeCells(noteCell, vectorCell, [&](ZpaHandle* h) { return a.ZpajActivityInstanceNotificationDeallocate(h); },
                  [&](ZpaHandle* h) { return a.ZpajActivityInstanceNotificationVectorDeallocate(h); });
}

// ---- containers -----------------------------------------------------------------

namespace {

// Reading and writing a container share this search. The kind is 1 for a work item's input, 2 for
// its output and 3 for the input of a process instance.
void onContainer(JNIEnv* env, jint kind, jobject o, jobject service,
                 const std::function<int32_t(Java&, const Api&, ZpaHandle)>& act) {
    Java j(env);
    Service s(j, service);
    if (!ready(j, service, o, s)) return;
    auto activity = j.callText(o, "getActivityName");
    auto process = j.callText(o, "getName");
    auto owner = j.callText(o, "getOwnerName");
    // The activity name must not be empty, while process and owner only have to be present:
    // whether they are empty decides the search below.
    if (!activity || !process || !owner || activity->empty()) return report(j, service, o, -1);
    const Api& a = *s.api;
    Found f;
    // A new Found starts with code 0, which would pass for a successful search. The -1 covers the
    // combinations that reach no search at all.
    f.rc = -1;
    // With process and owner both filled, only kinds 1 and 2 search, for a work item. With either
    // one empty only kind 3 does, taking the activity name as the name of the process instance.
    // Kind 3 with both filled, or kind 1 without an owner, therefore ends as -1.
    if (!process->empty() && !owner->empty()) {
        if (kind == 1 || kind == 2)
            f = findWithContainer(a, s.session, Vec::workitem, itemFilter(*activity, *process, *owner),
                                  kind == 1 ? ContainerOf::itemInput : ContainerOf::itemOutput);
    } else if (kind == 3) {
        f = findWithContainer(a, s.session, Vec::instance, nameFilter(*activity), ContainerOf::processInput);
    }
    // The action gets the container alone, which stays valid until f is released below.
    if (f.rc == 0) f.rc = act(j, a, f.container);
    int32_t rc = f.rc;
    f.release(a);
    report(j, service, o, rc);
}

}  // namespace

WF_NATIVE(retrieveWCNative)(JNIEnv* env, jobject, jint kind, jobject o, jobject service) {
    onContainer(env, kind, o, service, [o](Java& j, const Api& a, ZpaHandle c) {
        auto number = [&](const char* member, const char* setter) {
            int32_t value = 0;
            // A member that the container cannot deliver is skipped, and the Java object keeps the
            // value it had.
            if (a.ZpajContainerLongValue(c, member, &value) == 0) j.call(o, setter, "(I)V", jint(value));
        };
        auto text = [&](const std::string& member, const char* setter, int index) {
            char buffer[4097] = {};
            if (a.ZpajContainerStringValue(c, member.c_str(), buffer, sizeof buffer) != 0) return;
            // The last byte is set so that the text ends inside the buffer even if the engine
            // filled it completely; at most 4096 bytes are handed over.
            buffer[sizeof buffer - 1] = 0;
            // An index of -1 marks a member that exists once and has a setter with one string. The
            // numbered members use a setter that takes the string and its index.
            if (index < 0) {
                j.setText(o, setter, buffer);
                return;
            }
            jstring s = j.string(buffer);
            j.call(o, setter, "(Ljava/lang/String;I)V", s, jint(index));
            // The numbered members can create 20 strings, four groups of five, which is more than
            // the 16 local references that JNI guarantees without a request.
            if (s) j.env()->DeleteLocalRef(s);
        };
        number("Priority", "setPriority");
        text("ActivityNode", "setActivityNode", -1);
        // This overwrites the name that the search used, which does no harm because the container
        // has already been found.
        text("ActivityName", "setActivityName", -1);
        text("WorkPacketID", "setWorkpacketID", -1);
        text("ActionList", "setActionList", -1);
        text("ActionPerformed", "setActionPerformed", -1);
        // The number is appended to the member name and also given to the setter: i = 3 reads
        // "UserVariablePrompt3" and calls setUserVarPrompt with index 3.
        for (int i = 0; i < 5; ++i) text("UserVariablePrompt" + std::to_string(i), "setUserVarPrompt", i);
        for (int i = 0; i < 5; ++i) text("UserVariableName" + std::to_string(i), "setUserVarName", i);
        for (int i = 0; i < 5; ++i) text("UserVariableValue" + std::to_string(i), "setUserVarValue", i);
        text("PersistentID", "setPersistentID", -1);
        number("SemanticClassification", "setSemanticClassification");
        text("ShowUserVariableDialog", "setShowUserVariableDialog", -1);
        // These members are read but not written back: writeMembers has no entry for them, nor for
        // ActivityNode and ActivityName.
        for (int i = 0; i < 5; ++i) text("UserVariableShowUser" + std::to_string(i), "setUserVarShowUser", i);
        // Members that could not be read do not count as a failure, so the native reports 0 once
        // the container has been found.
        return 0;
    });
}

WF_NATIVE(updateWCNative)(JNIEnv* env, jobject, jint kind, jobject o, jobject service) {
    // The priority is read before the search and passed in, because writeMembers takes it as an
    // argument and gets the other values from the object itself.
    jint priority = Java(env).callInt(o, "getPriority");
    // Here the result of writeMembers is the outcome that Java sees, whereas startWFNative and
    // checkInWINative report the engine call that follows the writes.
    onContainer(env, kind, o, service,
                [&](Java& j, const Api& a, ZpaHandle c) { return writeMembers(j, a, c, o, priority); });
}
