package com.orvane.rk.viewer.inso;

/**
 * The viewer bridge's native methods (libvlomsinso81.so). Documents and pages
 * are 64-bit handles. While parts are loaded the bridge asks {@link #getPart}
 * for the path of each part after the first; while pages are written with
 * annotations it hands each page image to {@link #AddAnn}.
 */
public class MSInsoJNI {
    static {
        System.loadLibrary("vlomsinso81");
    }

    public native long Initialize();
    public native long Terminate();
    public native long LoadDocument(long unused1, long unused2);
    public native long LoadDocumentInternal(Object source, String firstPartPath, long partCount, long document);
    public native long WaitTillFirstPartIsLoaded(long document);
    public native long DropDocument(long document);
    public native long GetTotalPages(long document);
    public native long LoadPage(long document, long page);
    public native long DropPage(long page);
    public native long GetPageWidth(long page);
    public native long GetPageHeight(long page);
    public native long GetPageColorDepth(long page);
    public native int GetPartNo(long page, int unused);
    public native float GetMaxScale(long unused);
    public native float GetMinScale(long unused);
    public native byte[] WriteDocument(Object annotator, long document, boolean flag);
    public native byte[] WriteDocumentFromPages(Object annotator, long document, long firstPage, long lastPage,
                                                boolean annotate);
    public native byte[] WritePage(Object annotator, long page, int rotation, float scale, boolean invert, int unused,
                                   boolean annotate);
    public native int DeleteFile(String path);
    public native boolean CanLoadDocument(int unused);
    public native boolean CanConvertDocument(long unused);
    public native boolean CanEnhanceDocument(long unused);
    public native boolean CanInvertDocument(long unused);
    public native long getPageXResolution();
    public native long getPageYResolution();

    /** The path of part {@code part} (from 2) of the document being loaded; null when it has none. */
    protected String getPart(Object source, int part) {
        return null;
    }

    /**
     * Paints annotations into a page image: {@code image} holds the colour table (blue, green, red, 0
     * per entry) in its first 1,024 bytes and the pixel rows, top row first, each padded to 4 bytes,
     * after it. Answers an array of the same layout and length.
     */
    protected byte[] AddAnn(Object annotator, byte[] image, byte[] palette, double scale, int rotation, int width,
                            int height, int part, int pageInPart) {
        return image;
    }
}
