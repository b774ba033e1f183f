package com.orvane.rk.viewer;

/** A failure of the document engine, raised by the viewer bridge's native methods. */
public class VLODocumentEngineException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public VLODocumentEngineException(String message) {
        super(message);
    }
}
