// The two callbacks into Java: the part source and the annotations.
#include <cstring>

#include "Document.h"
#include "ViewerFailure.h"

using namespace viewer;

namespace {

// A pending Java exception ends the native call; Java sees it.
void checkJava(JNIEnv* env, const char* what) {
    if (env->ExceptionCheck()) throw CUnknownFailure_MST{what};
}

}  // namespace

int CDocument_MST::GetPartCallback(CCallbackContext_MST* context, int32_t part, char* path) {
    if (part > context->partCount) return 0;
    if (part < 2) {
        if (!context->firstPath[0]) return -1;  // refused when it was taken
        std::memcpy(path, context->firstPath, kPathBufferSize);
        return 1;
    }
    JNIEnv* env = context->env;
    jclass cls = env->GetObjectClass(context->object);
    context->method = env->GetMethodID(cls, "getPart", "(Ljava/lang/Object;I)Ljava/lang/String;");
    env->DeleteLocalRef(cls);
    checkJava(env, "getPart");
    auto name = static_cast<jstring>(env->CallObjectMethod(context->object, context->method, context->argument, jint(part)));
    checkJava(env, "getPart");
    // A missing path, or one the buffer cannot hold whole, names no part:
    // a cut path would open another file.
    if (!name) return -1;
    const char* bytes = env->GetStringUTFChars(name, nullptr);
    if (!bytes) {
        env->DeleteLocalRef(name);
        raiseFailure(kFailOutOfMemory);
    }
    size_t length = std::strlen(bytes);
    int answer = -1;
    if (length > 0 && length < kPathBufferSize) {
        std::memcpy(path, bytes, length + 1);
        answer = 1;
    }
    env->ReleaseStringUTFChars(name, bytes);
    env->DeleteLocalRef(name);
    return answer;
}

void AddAnnotations(CCallbackContext_MST* context, CPageImage_MST& record, int32_t part, int32_t pageInPart,
                    double scale, int16_t rotation) {
    if (!context || !context->env) raiseFailure(kFailNoHandle);
    JNIEnv* env = context->env;
    DibHeader* header = record.LockDib();
    if (!header) raiseFailure(kFailOutOfMemory);
    struct Unlock {
        CPageImage_MST& r;
        ~Unlock() { r.UnlockDib(); }
    } unlock{record};
    const size_t table = PaletteSize(header);
    uint8_t* colours = reinterpret_cast<uint8_t*>(header) + header->size;
    uint8_t* pixels = colours + table;
    const size_t total = globalSize(record.packedImage.get());
    if (total < header->size + table || table > 1024) raiseFailure(kFailSystemFunction);
    const size_t n = total - header->size - table;
    if (n + 1024 > size_t(INT32_MAX)) raiseFailure(kFailOutOfMemory);
    jbyteArray image = env->NewByteArray(jsize(n + 1024));
    if (!image) raiseFailure(kFailOutOfMemory);
    jbyteArray palette = env->NewByteArray(jsize(table));
    if (!palette) {
        env->DeleteLocalRef(image);
        raiseFailure(kFailOutOfMemory);
    }
    env->SetByteArrayRegion(image, 0, jsize(table), reinterpret_cast<const jbyte*>(colours));
    env->SetByteArrayRegion(image, 1024, jsize(n), reinterpret_cast<const jbyte*>(pixels));
    env->SetByteArrayRegion(palette, 0, jsize(table), reinterpret_cast<const jbyte*>(colours));
    jclass cls = env->GetObjectClass(context->object);
    context->method = env->GetMethodID(cls, "AddAnn", "(Ljava/lang/Object;[B[BDIIIII)[B");
    env->DeleteLocalRef(cls);
    jbyteArray answer = nullptr;
    if (context->method)
        answer = static_cast<jbyteArray>(env->CallObjectMethod(context->object, context->method, context->argument,
                                                               image, palette, jdouble(scale), jint(rotation),
                                                               jint(record.width), jint(record.height), jint(part),
                                                               jint(pageInPart)));
    env->DeleteLocalRef(image);
    env->DeleteLocalRef(palette);
    checkJava(env, "AddAnn");
    // Only a whole answer is copied back; a missing or short one fails the
    // call rather than be read past its end.
    if (!answer || size_t(env->GetArrayLength(answer)) < n + 1024) {
        if (answer) env->DeleteLocalRef(answer);
        throw CUnknownFailure_MST{"AddAnn answered too little"};
    }
    env->GetByteArrayRegion(answer, 0, jsize(table), reinterpret_cast<jbyte*>(colours));
    env->GetByteArrayRegion(answer, 1024, jsize(n), reinterpret_cast<jbyte*>(pixels));
    env->DeleteLocalRef(answer);
}
