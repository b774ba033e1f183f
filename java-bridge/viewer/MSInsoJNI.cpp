// The native methods of com.orvane.rk.viewer.inso.MSInsoJNI. Each one turns
// the failures raised inside the bridge into the Java exception
// com/orvane/rk/viewer/VLODocumentEngineException and returns its neutral
// result. Documents and pages cross to Java as 64-bit handles that are
// checked against the live documents and pages before use.
#include <jni.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Document.h"
#include "InsoEngine.h"
#include "ViewerFailure.h"
#include "ViewerGraphics.h"

using namespace viewer;

#define VIEWER_NATIVE(type, name) extern "C" JNIEXPORT type JNICALL Java_com_orvane_rk_viewer_inso_MSInsoJNI_##name

namespace {

const char* const kExceptionClass = "com/orvane/rk/viewer/VLODocumentEngineException";

// A gives the fixed text for out of memory alone and the system's text otherwise. B gives the
// fixed text for every code that has one. GetTotalPages uses B, the other guarded methods use A.
enum class Form { A, B };

// The system's text for the thread's last error, then " :: JNI Exception".
std::string systemText(int error) {
    // With error 0 this stays empty and the result is the suffix alone. With ENOENT the result is
    // the system's message, a line break and then " :: JNI Exception".
    char text[4096] = {};
    if (error != 0) {
        char message[1024];
        // The GNU form of strerror_r, which returns the text and may leave the buffer unused; the
        // returned pointer is the one to read.
        const char* m = strerror_r(error, message, sizeof message);
        std::snprintf(text, sizeof text, "%s\n", m);
    }
    std::string out(text);
    out += " :: JNI Exception";
    // An overlong text loses its beginning, not its end, so the suffix survives within 4095
    // characters.
    return out.size() < sizeof text ? out : out.substr(out.size() - (sizeof text - 1));
}

// Leaves one exception pending in Java. A null failure means something other than a CException_MST
// was caught, and the system's text is then used in either form.
void ThrowJavaException(JNIEnv* env, const CException_MST* failure, Form form, int error) {
    const std::string system = systemText(error);
    // A Java exception raised in a callback stays the one Java sees.
    if (env->ExceptionCheck()) return;
    jclass cls = env->FindClass(kExceptionClass);
    if (!cls) {
        // FindClass has left its own error pending. Clearing it means Java sees just the neutral
        // result.
        env->ExceptionClear();
        return;
    }
    const char* text = system.c_str();
    if (failure && form == Form::A && failure->code == kFailOutOfMemory) text = failureText(kFailOutOfMemory);
    if (failure && form == Form::B && failureText(failure->code)) text = failureText(failure->code);
    env->ThrowNew(cls, text);
    env->DeleteLocalRef(cls);
}

// Runs the work of a native method and keeps C++ exceptions from crossing into the Java VM, where
// they must not go. The neutral value goes back together with the pending Java exception, and Java
// discards it when it throws.
template <class R, class Work>
R guarded(JNIEnv* env, Form form, R neutral, Work&& work) {
    try {
        return work();
    } catch (const CException_MST& e) {
        // Read first, before a call made in this handler can change errno.
        int error = errno;
        ThrowJavaException(env, &e, form, error);
    } catch (...) {
        int error = errno;
        ThrowJavaException(env, nullptr, form, error);
    }
    return neutral;
}

// Zero and unknown handles raise kFailNoHandle. The caller holds a shared pointer, so the document
// outlives the call even if another thread drops it meanwhile.
std::shared_ptr<CDocument_MST> document(jlong handle) {
    std::shared_ptr<CDocument_MST> doc = handle ? findDocument(handle) : nullptr;
    if (!doc) raiseFailure(kFailNoHandle);
    return doc;
}

// Counts and page numbers beyond 32 bits name nothing rather than another
// page.
int32_t number(jlong value) { return value < INT32_MIN || value > INT32_MAX ? 0 : int32_t(value); }

// The env and the object references are valid only on this thread and during this native call, so
// the context must not outlive it.
std::unique_ptr<CCallbackContext_MST> newContext(JNIEnv* env, jobject self, jobject argument) {
    std::unique_ptr<CCallbackContext_MST> context(new (std::nothrow) CCallbackContext_MST);
    if (!context) raiseFailure(kFailOutOfMemory);
    context->env = env;
    context->object = self;
    context->argument = argument;
    return context;
}

// The context is the document's for the length of one output call, under the
// document's lock, so that concurrent calls never use each other's.
struct ContextInUse {
    CDocument_MST& doc;
    ContextInUse(CDocument_MST& d, CCallbackContext_MST* context) : doc(d) {
        // Locked before the context is set and unlocked after it is cleared, so no other holder of
        // the lock ever sees this call's context. The destructor does this on a throw as well.
        doc.Lock();
        doc.callbackContext = context;
    }
    ~ContextInUse() {
        doc.callbackContext = nullptr;
        doc.Unlock();
    }
};

jbyteArray toJava(JNIEnv* env, const ByteString& bytes) {
    if (!bytes) return nullptr;
    // Java arrays are indexed with 32 bits, so a larger size would not survive the cast to jsize.
    if (bytes->size() > size_t(INT32_MAX)) raiseFailure(kFailOutOfMemory);
    jbyteArray array = env->NewByteArray(jsize(bytes->size()));
    // NewByteArray has then left an OutOfMemoryError pending, which Java sees once the native
    // method returns.
    if (!array) return nullptr;
    env->SetByteArrayRegion(array, 0, jsize(bytes->size()), reinterpret_cast<const jbyte*>(bytes->data()));
    return array;
}

}  // namespace

// The engine starts when Java loads the library and stops when Java unloads
// it. Not from the library's constructor: a thread started while the loader
// holds its lock would wait for that lock when it first touches its
// thread-local storage. A library that cannot start the engine refuses to
// load.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    try {
        StartEngine();
    } catch (...) {
        // No C++ exception may leave this function. JNI_ERR makes the VM reject the library.
        return JNI_ERR;
    }
    return JNI_VERSION_1_8;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    try {
        StopEngine();
    } catch (...) {
    }
}

// Nothing to do in this pair: JNI_OnLoad and JNI_OnUnload start and stop the engine.
VIEWER_NATIVE(jlong, Initialize)(JNIEnv*, jobject) { return 0; }
VIEWER_NATIVE(jlong, Terminate)(JNIEnv*, jobject) { return 0; }

// Makes a document without parts and ignores both numbers. LoadDocumentInternal fills it through
// the handle returned here.
VIEWER_NATIVE(jlong, LoadDocument)(JNIEnv* env, jobject, jlong, jlong) {
    return guarded<jlong>(env, Form::A, 0, [&] { return handleOf(newDocument().get()); });
}

VIEWER_NATIVE(jlong, LoadDocumentInternal)
(JNIEnv* env, jobject self, jobject source, jstring firstPath, jlong partCount, jlong handle) {
    return guarded<jlong>(env, Form::A, 0, [&]() -> jlong {
        std::shared_ptr<CDocument_MST> doc = document(handle);
        std::unique_ptr<CCallbackContext_MST> context(new (std::nothrow) CCallbackContext_MST);
        if (!context) throw CUnknownFailure_MST{"no memory for the callback context"};
        context->env = env;
        context->object = self;
        context->argument = source;
        // A count beyond 32 bits becomes 0.
        context->partCount = number(partCount);
        if (firstPath) {
            const char* bytes = env->GetStringUTFChars(firstPath, nullptr);
            if (!bytes) raiseFailure(kFailOutOfMemory);
            size_t length = std::strlen(bytes);
            // A path the buffer cannot hold whole is refused, not cut.
            if (length < kPathBufferSize) std::memcpy(context->firstPath, bytes, length + 1);
            env->ReleaseStringUTFChars(firstPath, bytes);
        }
        // The context is freed when this lambda ends, so the document must be done with it when
        // LoadParts returns.
        doc->LoadParts(&CDocument_MST::GetPartCallback, context.get(), context->partCount);
        return handle;
    });
}

VIEWER_NATIVE(jlong, WaitTillFirstPartIsLoaded)(JNIEnv* env, jobject, jlong handle) {
    return guarded<jlong>(env, Form::A, 0, [&]() -> jlong {
        // The temporary shared pointer lasts until the end of the statement and so holds the
        // document through the whole wait.
        document(handle)->WaitForFirstPart();
        return 0;
    });
}

VIEWER_NATIVE(jlong, DropDocument)(JNIEnv* env, jobject, jlong handle) {
    return guarded<jlong>(env, Form::A, 0, [&]() -> jlong {
        // Dropped before it is forgotten: when Drop throws, forgetDocument is not reached and Java
        // gets the exception.
        document(handle)->Drop();
        forgetDocument(handle);
        return 0;
    });
}

VIEWER_NATIVE(jlong, GetTotalPages)(JNIEnv* env, jobject, jlong handle) {
    // Nothing is cut here: the total goes back as a 64-bit value, and any failure gives 0 with an
    // exception pending.
    return guarded<jlong>(env, Form::B, 0, [&]() -> jlong { return document(handle)->GetTotalPages(); });
}

VIEWER_NATIVE(jlong, LoadPage)(JNIEnv* env, jobject, jlong handle, jlong page) {
    return guarded<jlong>(env, Form::A, 0,
                          [&]() -> jlong { return handleOf(document(handle)->LoadPage(number(page))); });
}

VIEWER_NATIVE(jlong, DropPage)(JNIEnv* env, jobject, jlong page) {
    return guarded<jlong>(env, Form::A, 0, [&]() -> jlong {
        PageHandle found;
        // An unknown page answers -1 without an exception, unlike an unknown document, which
        // raises one.
        if (!page || !findPage(page, found)) return -1;
        return found.document->DropPage(found.page);
    });
}

VIEWER_NATIVE(jlong, GetPageWidth)(JNIEnv* env, jobject, jlong page) {
    return guarded<jlong>(env, Form::A, 0, [&]() -> jlong {
        PageHandle found;
        // Zero stands for an unknown page here and in the two queries that follow; no exception is
        // raised.
        if (!page || !findPage(page, found)) return 0;
        return found.document->GetPageWidth(found.page);
    });
}

VIEWER_NATIVE(jlong, GetPageHeight)(JNIEnv* env, jobject, jlong page) {
    return guarded<jlong>(env, Form::A, 0, [&]() -> jlong {
        PageHandle found;
        if (!page || !findPage(page, found)) return 0;
        return found.document->GetPageHeight(found.page);
    });
}

VIEWER_NATIVE(jlong, GetPageColorDepth)(JNIEnv* env, jobject, jlong page) {
    return guarded<jlong>(env, Form::A, 0, [&]() -> jlong {
        PageHandle found;
        if (!page || !findPage(page, found)) return 0;
        return found.document->GetPageColorDepth(found.page);
    });
}

VIEWER_NATIVE(jint, GetPartNo)(JNIEnv*, jobject, jlong page, jint) {
    PageHandle found;
    if (!page || !findPage(page, found)) return 0;
    // Parts are numbered from 1 inside and from 0 in Java, so part 3 is reported as 2. An unknown
    // page gives 0 as well.
    return found.part - 1;
}

// The same ceiling that clampScale applies; the two have to change together.
VIEWER_NATIVE(jfloat, GetMaxScale)(JNIEnv*, jobject, jlong) { return 2.0f; }
VIEWER_NATIVE(jfloat, GetMinScale)(JNIEnv*, jobject, jlong) { return 0.1f; }

VIEWER_NATIVE(jbyteArray, WriteDocument)(JNIEnv* env, jobject self, jobject annotator, jlong handle, jboolean flag) {
    return guarded<jbyteArray>(env, Form::A, nullptr, [&]() -> jbyteArray {
        std::shared_ptr<CDocument_MST> doc = document(handle);
        // Waits before ContextInUse takes the document's lock, so the lock is not held during a
        // possibly long wait.
        doc->WaitForAllPartsRequested();
        std::unique_ptr<CCallbackContext_MST> context = newContext(env, self, annotator);
        ByteString bytes;
        {
            // Confined to this block, so the document is unlocked again before the bytes are
            // copied into a Java array.
            ContextInUse use(*doc, context.get());
            bytes = doc->WriteDocument(flag != JNI_FALSE);
        }
        return toJava(env, bytes);
    });
}

VIEWER_NATIVE(jbyteArray, WriteDocumentFromPages)
(JNIEnv* env, jobject self, jobject annotator, jlong handle, jlong first, jlong last, jboolean annotate) {
    return guarded<jbyteArray>(env, Form::A, nullptr, [&]() -> jbyteArray {
        std::shared_ptr<CDocument_MST> doc = document(handle);
        doc->WaitForAllPartsRequested();
        std::unique_ptr<CCallbackContext_MST> context = newContext(env, self, annotator);
        ByteString bytes;
        {
            ContextInUse use(*doc, context.get());
            // Page numbers beyond 32 bits arrive as 0.
            bytes = doc->WriteDocumentFromPages(number(first), number(last), annotate != JNI_FALSE);
        }
        return toJava(env, bytes);
    });
}

VIEWER_NATIVE(jbyteArray, WritePage)
(JNIEnv* env, jobject self, jobject annotator, jlong page, jint rotation, jfloat scale, jboolean invert, jint,
 jboolean annotate) {
    return guarded<jbyteArray>(env, Form::A, nullptr, [&]() -> jbyteArray {
        // Never the measured size: the page is always rendered anew.
        if (scale == 1.0f) scale = 0.9999f;
        // Declared outside the block that uses it, so it is still alive when ContextInUse clears
        // the document's pointer to it.
        std::unique_ptr<CCallbackContext_MST> context = newContext(env, self, annotator);
        PageHandle found;
        if (!page || !findPage(page, found)) return nullptr;
        ByteString bytes;
        {
            ContextInUse use(*found.document, context.get());
            bytes = found.document->WritePage(found.page, scale, int16_t(rotation), invert != JNI_FALSE,
                                              annotate != JNI_FALSE);
        }
        return toJava(env, bytes);
    });
}

// Answers 0 whether or not a file was removed. A null path skips the removal.
VIEWER_NATIVE(jint, DeleteFile)(JNIEnv* env, jobject, jstring path) {
    if (path) {
        const char* bytes = env->GetStringUTFChars(path, nullptr);
        if (bytes) {
            std::remove(bytes);
            env->ReleaseStringUTFChars(path, bytes);
        }
    }
    // GetStringUTFChars raises an exception when it runs out of memory. It has to be cleared
    // first, because FindClass may not be called with one pending.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        jclass cls = env->FindClass(kExceptionClass);
        if (cls) {
            env->ThrowNew(cls, "JNI-Exception!");
            env->DeleteLocalRef(cls);
        } else {
            env->ExceptionClear();
        }
    }
    return 0;
}

// Fixed answers: the four queries below look at neither the document nor the argument.
VIEWER_NATIVE(jboolean, CanLoadDocument)(JNIEnv*, jobject, jint) { return JNI_FALSE; }
VIEWER_NATIVE(jboolean, CanConvertDocument)(JNIEnv*, jobject, jlong) { return JNI_FALSE; }
VIEWER_NATIVE(jboolean, CanEnhanceDocument)(JNIEnv*, jobject, jlong) { return JNI_FALSE; }
VIEWER_NATIVE(jboolean, CanInvertDocument)(JNIEnv*, jobject, jlong) { return JNI_FALSE; }

// Taken from the same screen context that CountPages lays the pages out against.
VIEWER_NATIVE(jlong, getPageXResolution)(JNIEnv*, jobject) { return screenContext().surface.pixelsPerInchX; }
VIEWER_NATIVE(jlong, getPageYResolution)(JNIEnv*, jobject) { return screenContext().surface.pixelsPerInchY; }
