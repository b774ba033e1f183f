package com.orvane.rk.sdk.server;

import java.util.ArrayList;
import java.util.List;

/**
 * The workflow service as the bridge sees it: the 48 native methods of
 * libvlodsfed81.so and the values it keeps for them between calls (the ids of
 * the entry table and of the four engine libraries, the session handle, the
 * last code and message). Every callback of the bridge is recorded, in order.
 */
public class TQWorkFlowServiceFed {
    static {
        System.loadLibrary("vlodsfed81");
    }

    /** Every callback, as "name(arguments)". */
    public final List<String> calls = new ArrayList<>();

    private int pwfapi;
    private int serviceInfo;
    private int libCom;
    private int libRun;
    private int libCbr;
    private int libCon;
    private int rC;
    private String message;

    public int getPwfapi() { return pwfapi; }
    public void setPwfapi(int value) { calls.add("setPwfapi(" + value + ")"); pwfapi = value; }
    public int getServiceInfo() { return serviceInfo; }
    public void setServiceInfo(int value) { calls.add("setServiceInfo(" + value + ")"); serviceInfo = value; }
    public int getLibCom() { return libCom; }
    public void setLibCom(int value) { calls.add("setLibCom(" + value + ")"); libCom = value; }
    public int getLibRun() { return libRun; }
    public void setLibRun(int value) { calls.add("setLibRun(" + value + ")"); libRun = value; }
    public int getLibCbr() { return libCbr; }
    public void setLibCbr(int value) { calls.add("setLibCbr(" + value + ")"); libCbr = value; }
    public int getLibCon() { return libCon; }
    public void setLibCon(int value) { calls.add("setLibCon(" + value + ")"); libCon = value; }
    public int getRC() { return rC; }
    public void setRC(int value) { calls.add("setRC(" + value + ")"); rC = value; }
    public String getMessage() { return message; }
    public void setMessage(String value) { calls.add("setMessage(" + value + ")"); message = value; }

    public native void loadDLLNative(TQWorkFlowServiceFed service);
    public native void unloadDLLNative(TQWorkFlowServiceFed service);
    public native void connectNative(String unused, String userId, String password, int unusedToo, TQWorkFlowServiceFed service);
    public native void disconnectNative(TQWorkFlowServiceFed service);
    public native void importVXLNative(String vxlFile, String logFile, String options, String userId, String password, Object result, TQWorkFlowServiceFed service);
    public native void exportVXLNative(String vxlFile, String logFile, String process, String userId, String password, Object result, TQWorkFlowServiceFed service);
    public native void listWTNative(Object list, TQWorkFlowServiceFed service);
    public native void retrieveWTNative(String name, Object template, TQWorkFlowServiceFed service);
    public native void deleteWTNative(String name, Object template, TQWorkFlowServiceFed service);
    public native void addWFNative(String name, String templateName, Object process, TQWorkFlowServiceFed service);
    public native void startWFNative(int unused, int fill, Object process, TQWorkFlowServiceFed service);
    public native void terminateWFNative(int unused, Object process, TQWorkFlowServiceFed service);
    public native void suspendWFNative(int unused, int deep, Object process, TQWorkFlowServiceFed service);
    public native void suspendWFUntilNative(int unused, int year, int month, int day, int hour, int minute, int second, int deep, Object process, TQWorkFlowServiceFed service);
    public native void resumeWFNative(int unused, int deep, Object process, TQWorkFlowServiceFed service);
    public native void updateWFNative(int unused, String description, Object process, TQWorkFlowServiceFed service);
    public native void delWFNative(int unused, Object process, TQWorkFlowServiceFed service);
    public native void retrieveWFNative(String name, Object process, TQWorkFlowServiceFed service);
    public native void listWFNative(String filter, String sort, int threshold, Object list, TQWorkFlowServiceFed service);
    public native void inConWFNative(int instanceCell, Object receiver, TQWorkFlowServiceFed service);
    public native void freeWFNative(int instanceCell, int vectorCell, TQWorkFlowServiceFed service);
    public native void addWLNative(String name, String owner, int unused, String description, String filter, String sort, int threshold, Object worklist, TQWorkFlowServiceFed service);
    public native void updateWLNative(int unused, String unusedText, int unusedToo, String description, String filter, String sort, int threshold, Object worklist, TQWorkFlowServiceFed service);
    public native void delWLNative(int unused, Object worklist, TQWorkFlowServiceFed service);
    public native void retrieveWLNative(String name, Object worklist, TQWorkFlowServiceFed service);
    public native void retrieveWLWINative(int unused, Object worklist, TQWorkFlowServiceFed service);
    public native void retrieveWLPNNative(int unused, Object worklist, TQWorkFlowServiceFed service);
    public native void retrieveWLANNative(int unused, Object worklist, TQWorkFlowServiceFed service);
    public native void listWLNative(Object list, TQWorkFlowServiceFed service);
    public native void freeWLNative(int worklistCell, int vectorCell, TQWorkFlowServiceFed service);
    public native void retrieveWINative(String name, String processName, Object workitem, TQWorkFlowServiceFed service);
    public native void listWINative(String filter, String sort, int threshold, Object list, TQWorkFlowServiceFed service);
    public native void startWINative(int unused, int force, Object workitem, TQWorkFlowServiceFed service);
    public native void finishWINative(int unused, Object workitem, TQWorkFlowServiceFed service);
    public native void checkOutWINative(int unused, Object workitem, TQWorkFlowServiceFed service);
    public native void cancelCheckOutWINative(int unused, Object workitem, TQWorkFlowServiceFed service);
    public native void checkInWINative(int unused, int withContainer, Object workitem, TQWorkFlowServiceFed service);
    public native void transferWINative(int unused, String newOwner, Object workitem, TQWorkFlowServiceFed service);
    public native void cancelWINative(int unused, Object workitem, TQWorkFlowServiceFed service);
    public native void inConWINative(int workitemCell, Object receiver, TQWorkFlowServiceFed service);
    public native void outConWINative(int workitemCell, Object receiver, TQWorkFlowServiceFed service);
    public native void freeWINative(int workitemCell, int vectorCell, TQWorkFlowServiceFed service);
    public native void retrieveWNNative(String name, String processName, int kind, Object notification, TQWorkFlowServiceFed service);
    public native void transferWNNative(int kind, String newOwner, Object notification, TQWorkFlowServiceFed service);
    public native void cancelWNNative(int kind, Object notification, TQWorkFlowServiceFed service);
    public native void freeWNNative(int notificationCell, int vectorCell, int kind, TQWorkFlowServiceFed service);
    public native void retrieveWCNative(int kind, Object workitem, TQWorkFlowServiceFed service);
    public native void updateWCNative(int kind, Object workitem, TQWorkFlowServiceFed service);
}
