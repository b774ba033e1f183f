package wftest;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The result object of every native: records each setter the bridge calls,
 * in order, and answers its getters from values the test puts in.
 */
public class Result {
    public final List<String> calls = new ArrayList<>();
    public final Map<String, Object> values = new HashMap<>();

    public Result with(String getter, Object value) {
        values.put(getter, value);
        return this;
    }

    /** The calls of one setter. */
    public List<String> of(String setter) {
        List<String> out = new ArrayList<>();
        for (String c : calls)
            if (c.startsWith(setter + "(")) out.add(c);
        return out;
    }

    public int rc() {
        List<String> rcs = of("setRC");
        if (rcs.size() != 1) return Integer.MIN_VALUE;
        String c = rcs.get(0);
        return Integer.parseInt(c.substring(6, c.length() - 1));
    }

    private String text(String getter) {
        return (String) values.get(getter);
    }
    private int number(String getter) {
        Object v = values.get(getter);
        return v == null ? 0 : (Integer) v;
    }

    public void setDescription(String v) { calls.add("setDescription(" + v + ")"); }
    public void setOwnerName(String v) { calls.add("setOwnerName(" + v + ")"); }
    public void setName(String v) { calls.add("setName(" + v + ")"); }
    public void setWorkflowTemplate(String v) { calls.add("setWorkflowTemplate(" + v + ")"); }
    public void setFilter(String v) { calls.add("setFilter(" + v + ")"); }
    public void setSortCriteria(String v) { calls.add("setSortCriteria(" + v + ")"); }
    public void addWT(String v) { calls.add("addWT(" + v + ")"); }
    public void addWF(String v) { calls.add("addWF(" + v + ")"); }
    public void addWL(String v) { calls.add("addWL(" + v + ")"); }
    public void setVXL(String v) { calls.add("setVXL(" + v + ")"); }
    public void setLOG(String v) { calls.add("setLOG(" + v + ")"); }
    public void setActivityNode(String v) { calls.add("setActivityNode(" + v + ")"); }
    public void setActivityName(String v) { calls.add("setActivityName(" + v + ")"); }
    public void setWorkpacketID(String v) { calls.add("setWorkpacketID(" + v + ")"); }
    public void setActionList(String v) { calls.add("setActionList(" + v + ")"); }
    public void setActionPerformed(String v) { calls.add("setActionPerformed(" + v + ")"); }
    public void setPersistentID(String v) { calls.add("setPersistentID(" + v + ")"); }
    public void setShowUserVariableDialog(String v) { calls.add("setShowUserVariableDialog(" + v + ")"); }
    public void setRC(int v) { calls.add("setRC(" + v + ")"); }
    public void setState(int v) { calls.add("setState(" + v + ")"); }
    public void setPriority(int v) { calls.add("setPriority(" + v + ")"); }
    public void setReceiveReason(int v) { calls.add("setReceiveReason(" + v + ")"); }
    public void setThreshold(int v) { calls.add("setThreshold(" + v + ")"); }
    public void setContainer(int v) { calls.add("setContainer(" + v + ")"); }
    public void setSemanticClassification(int v) { calls.add("setSemanticClassification(" + v + ")"); }
    public void setCreationTime(int y, int mo, int d, int h, int mi, int s) { calls.add("setCreationTime(" + y + "," + mo + "," + d + "," + h + "," + mi + "," + s + ")"); }
    public void setModifiedTime(int y, int mo, int d, int h, int mi, int s) { calls.add("setModifiedTime(" + y + "," + mo + "," + d + "," + h + "," + mi + "," + s + ")"); }
    public void setChangeTime(int y, int mo, int d, int h, int mi, int s) { calls.add("setChangeTime(" + y + "," + mo + "," + d + "," + h + "," + mi + "," + s + ")"); }
    public void setStartTime(int y, int mo, int d, int h, int mi, int s) { calls.add("setStartTime(" + y + "," + mo + "," + d + "," + h + "," + mi + "," + s + ")"); }
    public void setSuspensionTime(int y, int mo, int d, int h, int mi, int s) { calls.add("setSuspensionTime(" + y + "," + mo + "," + d + "," + h + "," + mi + "," + s + ")"); }
    public void setEndTime(int y, int mo, int d, int h, int mi, int s) { calls.add("setEndTime(" + y + "," + mo + "," + d + "," + h + "," + mi + "," + s + ")"); }
    public void setNotificationTime(int y, int mo, int d, int h, int mi, int s) { calls.add("setNotificationTime(" + y + "," + mo + "," + d + "," + h + "," + mi + "," + s + ")"); }
    public void setReceivedTime(int y, int mo, int d, int h, int mi, int s) { calls.add("setReceivedTime(" + y + "," + mo + "," + d + "," + h + "," + mi + "," + s + ")"); }
    public void setUserVarPrompt(String v, int i) { calls.add("setUserVarPrompt(" + v + "," + i + ")"); }
    public void setUserVarName(String v, int i) { calls.add("setUserVarName(" + v + "," + i + ")"); }
    public void setUserVarValue(String v, int i) { calls.add("setUserVarValue(" + v + "," + i + ")"); }
    public void setUserVarShowUser(String v, int i) { calls.add("setUserVarShowUser(" + v + "," + i + ")"); }
    public void addItem(String a, String b, String c) { calls.add("addItem(" + a + "," + b + "," + c + ")"); }
    public void addPN(String a, String b, String c) { calls.add("addPN(" + a + "," + b + "," + c + ")"); }
    public void addAN(String a, String b, String c) { calls.add("addAN(" + a + "," + b + "," + c + ")"); }
    public String getName() { return text("getName"); }
    public String getActivityName() { return text("getActivityName"); }
    public String getOwnerName() { return text("getOwnerName"); }
    public String getVXL() { return text("getVXL"); }
    public String getWorkpacketID() { return text("getWorkpacketID"); }
    public String getActionList() { return text("getActionList"); }
    public String getActionPerformed() { return text("getActionPerformed"); }
    public String getPersistentID() { return text("getPersistentID"); }
    public String getShowUserVariableDialog() { return text("getShowUserVariableDialog"); }
    public int getPriority() { return number("getPriority"); }
    public int getSemanticClassification() { return number("getSemanticClassification"); }
    public String getUserVarPrompt(int i) { return text("getUserVarPrompt" + i); }
    public String getUserVarName(int i) { return text("getUserVarName" + i); }
    public String getUserVarValue(int i) { return text("getUserVarValue" + i); }
}
