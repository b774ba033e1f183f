package wftest;

import com.orvane.rk.sdk.server.TQWorkFlowServiceFed;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.Objects;

/**
 * The workflow bridge driven from Java against the engine stand-in, one
 * scenario per JVM: java wftest.WfTest <scenario> [arguments]. Prints
 * "N passed, M failed".
 */
public final class WfTest {
    private static int passed;
    private static int failed;

    private WfTest() {}

    static void check(boolean ok, String what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    static void eq(Object expected, Object actual, String what) {
        check(Objects.equals(expected, actual), what + ": expected <" + expected + "> got <" + actual + ">");
    }

    static final String DEFINITION = "PROCESS T\nDESCRIPTION Claims handling\nACTIVITY 3 Review\nACTIVITY 1 Approve\n";

    static void seed() {
        Engine.reset();
        Engine.sql("INSERT INTO accounts(userid, password) VALUES('VLO_ada', 'ada pw'), ('VLO_bob', 'bob pw')");
    }

    static TQWorkFlowServiceFed loaded() {
        TQWorkFlowServiceFed s = new TQWorkFlowServiceFed();
        s.loadDLLNative(s);
        eq(0, s.getRC(), "load");
        return s;
    }

    static TQWorkFlowServiceFed connected(String user, String password) {
        TQWorkFlowServiceFed s = loaded();
        s.connectNative("ignored", user, password, 0, s);
        eq(0, s.getRC(), "connect " + user);
        return s;
    }

    /** The result's code and the message the service object last got. */
    static void outcome(TQWorkFlowServiceFed s, Result r, int rc, String message, String what) {
        eq(rc, r.rc(), what + " code");
        eq(message, s.getMessage(), what + " message");
    }

    static Result item(String activity, String process, String owner) {
        return new Result().with("getActivityName", activity).with("getName", process).with("getOwnerName", owner);
    }

    static Path folder() throws Exception {
        Path root = Paths.get(System.getenv("ORVANELUROOT"));
        Files.createDirectories(root);
        return root;
    }

    // ---- the main road -------------------------------------------------------------

    static void mainRoad() throws Exception {
        seed();
        Path root = folder();
        TQWorkFlowServiceFed s = new TQWorkFlowServiceFed();
        s.loadDLLNative(s);
        eq(0, s.getRC(), "load code");
        check(s.getPwfapi() > 0 && s.getPwfapi() < 1000, "the table is a small id, not an address: " + s.getPwfapi());
        check(s.getLibCom() > 0 && s.getLibRun() > 0 && s.getLibCbr() > 0 && s.getLibCon() > 0, "four module ids");
        check(Engine.calls().contains("ZpajGlobalConnect()"), "global connect made");

        s.connectNative("anything", "VLO_ada", "ada pw", 0, s);
        eq(0, s.getRC(), "connect code");
        eq("0", s.getMessage(), "connect message without VLOWFACLOFF");
        check(s.getServiceInfo() != 0, "session handed over");

        // The tool records its argument vector here: what any local user
        // could read in the process list while it runs.
        Path impexArgs = Paths.get(System.getenv("ZPAIMPEXARGS"));
        Files.deleteIfExists(impexArgs);
        Result imp = new Result().with("getVXL", DEFINITION);
        s.importVXLNative("claims.vxl", "claims.log", "", "VLO_ada", "ada pw", imp, s);
        eq(0, imp.rc(), "import code");
        check(imp.of("setLOG").size() == 1 && imp.of("setLOG").get(0).contains("imported process T"), "import log");
        eq(List.of("Claims handling"), Engine.rows("SELECT description FROM templates WHERE name = 'T'"),
           "template in the engine");

        Result list = new Result();
        s.listWTNative(list, s);
        outcome(s, list, 0, "ZPA_OK", "listWT");
        eq(List.of("addWT(T)", "setRC(0)"), list.calls, "listWT calls");

        Result t = new Result();
        s.retrieveWTNative("T", t, s);
        outcome(s, t, 0, "ZPA_OK", "retrieveWT");
        eq(List.of("setDescription(Claims handling)"), t.of("setDescription"), "template description");
        eq(1, t.of("setCreationTime").size(), "template creation time");

        Result p = new Result().with("getName", "P");
        s.addWFNative("P", "T", p, s);
        outcome(s, p, 0, "ZPA_OK", "addWF");
        eq(List.of("setName(P)"), p.of("setName"), "new instance name");

        Result before = new Result();
        s.retrieveWFNative("P", before, s);
        outcome(s, before, 0, "ZPA_OK", "retrieveWF before start");
        eq(List.of("setState(1)"), before.of("setState"), "ready");
        check(before.of("setStartTime").isEmpty(), "no start time before start");
        eq(List.of("setWorkflowTemplate(T)"), before.of("setWorkflowTemplate"), "template name");

        Result start = new Result().with("getName", "P").with("getPriority", 7).with("getSemanticClassification", 2)
            .with("getWorkpacketID", "WP-1").with("getActionList", "AL").with("getActionPerformed", "none")
            .with("getPersistentID", "PID").with("getShowUserVariableDialog", "Y");
        for (int i = 0; i < 5; ++i) {
            start.with("getUserVarPrompt" + i, "prompt" + i).with("getUserVarName" + i, "name" + i)
                .with("getUserVarValue" + i, "value" + i);
        }
        s.startWFNative(0, 1, start, s);
        outcome(s, start, 0, "ZPA_OK", "startWF");
        String members = "SELECT count(*) FROM members WHERE container = (SELECT in_container FROM instances WHERE name = 'P')";
        eq(List.of("22"), Engine.rows(members), "the instance holds the 22 members");
        eq(List.of("7"), Engine.rows("SELECT number FROM members m JOIN instances i ON m.container = i.in_container"
                                     + " WHERE i.name = 'P' AND m.name = 'Priority'"), "priority member");
        eq(List.of("value4"), Engine.rows("SELECT text FROM members m JOIN instances i ON m.container = i.in_container"
                                          + " WHERE i.name = 'P' AND m.name = 'UserVariableValue4'"), "indexed member");

        Result after = new Result();
        s.retrieveWFNative("P", after, s);
        eq(List.of("setState(2)"), after.of("setState"), "running");
        List<String> started = after.of("setStartTime");
        check(started.size() == 1 && started.get(0).matches("setStartTime\\(20\\d\\d,\\d+,\\d+,\\d+,\\d+,\\d+\\)"),
              "start time as six ints: " + started);

        Result items = new Result();
        s.listWINative("PROCESS_NAME = \"P\"", "NAME", -1, items, s);
        outcome(s, items, 0, "ZPA_OK", "listWI");
        eq(List.of("addItem(P,Approve,VLO_ada)", "addItem(P,Review,VLO_ada)", "setRC(0)"), items.calls, "work items");

        Result review = item("Review", "P", "VLO_ada");
        s.checkOutWINative(0, review, s);
        outcome(s, review, 0, "ZPA_OK", "checkOut");
        Result again = item("Review", "P", "VLO_ada");
        s.checkOutWINative(0, again, s);
        outcome(s, again, -2, "UNKNOWN", "checkOut of an item no longer ready");
        Engine.sql("INSERT INTO workitems(name, process_name, owner, state) VALUES('Twin', 'P', 'VLO_ada', 1),"
                   + " ('Twin', 'P', 'VLO_ada', 1)");
        Result twin = item("Twin", "P", "VLO_ada");
        s.checkOutWINative(0, twin, s);
        outcome(s, twin, -3, "UNKNOWN", "checkOut of two");

        Result in = item("Review", "P", "VLO_ada");
        s.retrieveWCNative(1, in, s);
        outcome(s, in, 0, "ZPA_OK", "retrieveWC kind 1");
        eq(List.of("setWorkpacketID(WP-1)"), in.of("setWorkpacketID"), "input container from the start");
        check(in.calls.contains("setUserVarName(name3,3)"), "indexed member read with its index");

        Result out = item("Review", "P", "VLO_ada").with("getPriority", 9).with("getWorkpacketID", "WP-2")
            .with("getShowUserVariableDialog", "N").with("getUserVarValue0", "v0");
        s.updateWCNative(2, out, s);
        outcome(s, out, 0, "ZPA_OK", "updateWC kind 2");
        Result read = item("Review", "P", "VLO_ada");
        s.retrieveWCNative(2, read, s);
        outcome(s, read, 0, "ZPA_OK", "retrieveWC kind 2");
        eq(List.of("setPriority(9)"), read.of("setPriority"), "priority written");
        eq(List.of("setWorkpacketID(WP-2)"), read.of("setWorkpacketID"), "work packet written");
        check(read.calls.contains("setUserVarValue(v0,0)"), "indexed member written");
        check(read.of("setActivityNode").isEmpty(), "a member never written is not set");

        Result checkIn = item("Review", "P", "VLO_ada").with("getPriority", 4).with("getActionPerformed", "approved");
        s.checkInWINative(0, 1, checkIn, s);
        outcome(s, checkIn, 0, "ZPA_OK", "checkIn");
        eq(List.of("4"), Engine.rows("SELECT state FROM workitems WHERE name = 'Review'"), "finished");
        eq(List.of("approved"), Engine.rows("SELECT m.text FROM members m JOIN workitems w ON m.container ="
                                            + " w.out_container WHERE w.name = 'Review' AND m.name = 'ActionPerformed'"),
           "output container sent with the check-in");

        Result transfer = item("Approve", "P", "VLO_ada");
        s.transferWINative(0, "VLO_bob", transfer, s);
        outcome(s, transfer, 0, "ZPA_OK", "transferWI");
        eq(List.of("VLO_bob"), Engine.rows("SELECT owner FROM workitems WHERE name = 'Approve'"), "new owner");
        Result nobody = item("Approve", "P", "VLO_bob");
        s.transferWINative(0, "VLO_nobody", nobody, s);
        outcome(s, nobody, 107, "ZPA_ERROR_NEW_OWNER_NOT_FOUND", "transfer to an unknown user");

        Engine.sql("INSERT INTO notifications(kind, name, process_name, owner, state, priority, description, created,"
                   + " modified, received, notified) VALUES"
                   + " (3, 'P', 'P', 'VLO_ada', 2, 0, 'late', '2026-01-02 03:04:05', '2026-01-02 03:04:06',"
                   + " '2026-01-02 03:04:07', '2026-01-03 00:00:00'),"
                   + " (4, 'Approve', 'P', 'VLO_ada', 1, 5, NULL, '2026-02-01 00:00:00', '2026-02-01 00:00:00',"
                   + " '2026-02-01 00:00:00', NULL)");
        Result pn = new Result().with("getOwnerName", "VLO_ada");
        s.retrieveWNNative("whatever", "P", 3, pn, s);
        outcome(s, pn, 0, "ZPA_OK", "retrieveWN kind 3");
        eq(List.of("setDescription(late)"), pn.of("setDescription"), "process notification description");
        eq(List.of("setCreationTime(2026,1,2,3,4,5)"), pn.of("setCreationTime"), "time as six ints");
        eq(List.of("setNotificationTime(2026,1,3,0,0,0)"), pn.of("setNotificationTime"), "notification time");
        check(pn.of("setPriority").isEmpty(), "kind 3 has no priority");
        Result an = new Result().with("getOwnerName", "VLO_ada");
        s.retrieveWNNative("Approve", "P", 4, an, s);
        outcome(s, an, 0, "ZPA_OK", "retrieveWN kind 4");
        eq(List.of("setPriority(5)"), an.of("setPriority"), "activity notification priority");
        check(an.of("setDescription").isEmpty() && an.of("setNotificationTime").isEmpty(),
              "kind 4: no description, no absent time");
        Result five = new Result().with("getOwnerName", "VLO_ada");
        Engine.clearCalls();
        s.retrieveWNNative("Approve", "P", 5, five, s);
        outcome(s, five, -1, "UNKNOWN", "retrieveWN kind 5");
        eq(List.of(), Engine.calls(), "kind 5 makes no engine call");

        Result wl = new Result();
        s.addWLNative("Inbox", "VLO_ada", 0, "", "STATE = READY", "", -1, wl, s);
        outcome(s, wl, 0, "ZPA_OK", "addWL");
        Result wlRead = new Result();
        s.retrieveWLNative("Inbox", wlRead, s);
        outcome(s, wlRead, 0, "ZPA_OK", "retrieveWL");
        eq(List.of("setOwnerName(VLO_ada)", "setThreshold(-1)", "setFilter(STATE = READY)"),
           wlRead.calls.subList(0, wlRead.calls.size() - 1), "worklist properties, absent ones left out");
        Result wls = new Result();
        s.listWLNative(wls, s);
        eq(List.of("addWL(Inbox)", "setRC(0)"), wls.calls, "listWL");
        Result missing = new Result();
        s.retrieveWLNative("inbox", missing, s);
        outcome(s, missing, -1, "UNKNOWN", "retrieveWL by a name differing in case");

        Result del = new Result().with("getName", "P");
        s.delWFNative(0, del, s);
        outcome(s, del, 120, "ZPA_ERROR_WRONG_STATE", "delWF of a running instance");
        Result term = new Result().with("getName", "P");
        s.terminateWFNative(0, term, s);
        outcome(s, term, 0, "ZPA_OK", "terminateWF");
        Result del2 = new Result().with("getName", "P");
        s.delWFNative(0, del2, s);
        outcome(s, del2, 0, "ZPA_OK", "delWF");
        eq(List.of(), Engine.rows("SELECT id FROM instances WHERE name = 'P'"), "instance gone");

        Result exp = new Result();
        s.exportVXLNative("out.vxl", "out.log", "T", "VLO_ada", "ada pw", exp, s);
        eq(0, exp.rc(), "export code");
        eq(List.of("setVXL(" + DEFINITION + ")"), exp.of("setVXL"), "exported definition");
        check(Files.exists(root.resolve("out.vxl")) && Files.exists(root.resolve("out.log")), "files stay");
        List<String> recorded = Files.readAllLines(impexArgs, StandardCharsets.UTF_8);
        eq(2L, recorded.stream().filter(a -> a.equals("-P")).count(), "both runs take the password on their input");
        check(recorded.stream().noneMatch(a -> a.contains("ada pw")), "no password among the arguments: " + recorded);

        Engine.clearCalls();
        s.disconnectNative(s);
        eq(0, s.getRC(), "disconnect code");
        eq(List.of("setRC(0)"), s.calls.subList(s.calls.size() - 1, s.calls.size()), "disconnect sends no message");
        s.unloadDLLNative(s);
        check(s.getLibCom() == 0 && s.getLibRun() == 0 && s.getLibCbr() == 0 && s.getLibCon() == 0, "modules reset");
        eq(0, Engine.handles(), "no handle left after unload");
        check(Engine.calls().contains("ZpajGlobalDisconnect()"), "global disconnect");
    }

    // ---- load codes, each in its own process -----------------------------------------

    static void load(String[] args) {
        int expected = Integer.parseInt(args[1]);
        String handed = args[2];
        Engine.reset();
        if (args.length > 3) Engine.fail(args[3]);
        TQWorkFlowServiceFed s = new TQWorkFlowServiceFed();
        s.loadDLLNative(s);
        eq(expected, s.getRC(), "load code");
        check(s.calls.get(0).startsWith("setPwfapi(") && s.getPwfapi() > 0, "table handed over first");
        String[] setters = {"setLibCom", "setLibRun", "setLibCbr", "setLibCon"};
        for (int i = 0; i < 4; ++i) {
            boolean called = false;
            for (String c : s.calls) called |= c.startsWith(setters[i] + "(");
            eq(handed.charAt(i) == '1', called, setters[i] + " called");
        }
        eq(expected == 0 || args.length > 3, Engine.calls().contains("ZpajGlobalConnect()"), "global connect made");
        s.unloadDLLNative(s);
        check(s.getLibCom() == 0 && s.getLibRun() == 0 && s.getLibCbr() == 0 && s.getLibCon() == 0, "modules reset");
        // A native after a failed load finds no table and calls nothing.
        Result r = new Result();
        Engine.clearCalls();
        s.listWTNative(r, s);
        eq(-1, r.rc(), "native after unload");
        eq(List.of(), Engine.calls(), "no engine call after unload");
    }

    // ---- names that try to add conditions, names of any length ---------------------

    static void filters() throws Exception {
        seed();
        Path root = folder();
        TQWorkFlowServiceFed s = connected("VLO_ada", "ada pw");
        Result imp = new Result().with("getVXL", DEFINITION);
        s.importVXLNative("t.vxl", "t.log", "", "VLO_ada", "ada pw", imp, s);
        eq(0, imp.rc(), "import");
        String longName = "L".repeat(300);
        String quoted = "Q\"uote";
        for (String name : new String[] {"X", longName, quoted}) {
            Result p = new Result();
            s.addWFNative(name, "T", p, s);
            eq(0, p.rc(), "addWF " + name.length());
        }
        Result injected = new Result();
        Engine.clearCalls();
        s.retrieveWFNative("X\" AND OWNER = \"VLO_ada", injected, s);
        outcome(s, injected, -1, "UNKNOWN", "a name adding a condition");
        eq(List.of("setRC(-1)"), injected.calls, "nothing handed over");
        check(Engine.calls().get(0).contains("\"NAME = \\\"X\\\"\\\" AND OWNER = \\\"\\\"VLO_ada\\\"\"")
                  || Engine.calls().get(0).contains("NAME = \"X\"\" AND OWNER = \"\"VLO_ada\""),
              "the name went as one escaped text: " + Engine.calls().get(0));
        for (String name : new String[] {longName, quoted}) {
            Result found = new Result();
            s.retrieveWFNative(name, found, s);
            outcome(s, found, 0, "ZPA_OK", "retrieveWF of a name of " + name.length() + " bytes");
        }
        // Texts travel as the bytes of the JVM's charset (UTF-8 here) both ways.
        String accented = "Z\u00fcrich";
        Result made = new Result();
        s.addWFNative(accented, "T", made, s);
        eq(List.of("setName(" + accented + ")"), made.of("setName"), "a non-ASCII name comes back the same");
        eq(List.of("5AC3BC72696368"), Engine.rows("SELECT hex(name) FROM instances WHERE name LIKE 'Z%'"),
           "the engine holds the UTF-8 bytes");
        // A work item whose owner text tries to widen the filter.
        Result start = new Result().with("getName", "X");
        s.startWFNative(0, 0, start, s);
        eq(0, start.rc(), "start X");
        Result widened = item("Review", "X", "VLO_ada\" AND NAME = \"Review");
        s.startWINative(0, 0, widened, s);
        outcome(s, widened, -1, "UNKNOWN", "an owner adding a condition");
        Result tricky = new Result();
        s.retrieveWTNative("T\" AND NAME = \"T", tricky, s);
        eq(-1, tricky.rc(), "a template name adding a condition");

        // File names stay inside the folder.
        Path outside = root.getParent().resolve("victim-" + root.getFileName());
        Files.write(outside, "keep".getBytes(StandardCharsets.UTF_8));
        String up = "../" + outside.getFileName();
        String[][] names = {{up, "x.log"}, {"x.vxl", up}, {outside.toString(), "x.log"}, {"a..b", "x.log"}, {"", "x.log"}};
        for (String[] n : names) {
            Result r = new Result().with("getVXL", "PROCESS Z\n");
            s.importVXLNative(n[0], n[1], "", "VLO_ada", "ada pw", r, s);
            outcome(s, r, -1, "VXL file open failed", "import " + n[0] + " " + n[1]);
            Result e = new Result();
            s.exportVXLNative(n[0], n[1], "", "VLO_ada", "ada pw", e, s);
            outcome(s, e, -1, "VXL file open failed", "export " + n[0] + " " + n[1]);
        }
        eq("keep", new String(Files.readAllBytes(outside), StandardCharsets.UTF_8), "nothing outside changed");
        eq(List.of(), Engine.rows("SELECT name FROM templates WHERE name = 'Z'"), "nothing imported");

        // A failing tool run: its code, no log, no message.
        s.setMessage("before");
        Result bad = new Result().with("getVXL", "PROCESS B\nNONSENSE here\n");
        s.importVXLNative("bad.vxl", "bad.log", "", "VLO_ada", "ada pw", bad, s);
        eq(3, bad.rc(), "tool exit code");
        check(bad.of("setLOG").isEmpty(), "no setLOG after a failed run");
        eq("before", s.getMessage(), "no message after a failed run");
        // Options split at blanks, a password with blanks and quotes as one argument.
        Engine.sql("INSERT INTO accounts(userid, password) VALUES('VLO_cy', 'a \"b\" c')");
        Result twice = new Result().with("getVXL", DEFINITION);
        s.importVXLNative("t.vxl", "t.log", "-o", "VLO_cy", "a \"b\" c", twice, s);
        eq(0, twice.rc(), "replace with -o and a password holding blanks and quotes");
        Result wrongOption = new Result().with("getVXL", DEFINITION);
        s.importVXLNative("t.vxl", "t.log", "-o -z", "VLO_ada", "ada pw", wrongOption, s);
        eq(1, wrongOption.rc(), "each option a separate argument");
        s.disconnectNative(s);
        s.unloadDLLNative(s);
    }

    // ---- sessions ----------------------------------------------------------------

    static void sessions() {
        seed();
        TQWorkFlowServiceFed ada = connected("VLO_ada", "ada pw");
        TQWorkFlowServiceFed bob = connected("VLO_bob", "bob pw");
        check(ada.getPwfapi() != bob.getPwfapi(), "two tables");
        check(ada.getServiceInfo() != bob.getServiceInfo(), "two sessions");
        Result wl = new Result();
        ada.addWLNative("Mine", null, 0, "", "", "", -1, wl, ada);
        eq(0, wl.rc(), "ada's session works");

        // A second connect closes the first session; a refused logon keeps nothing.
        int handles = Engine.handles();
        ada.connectNative(null, "VLO_ada", "ada pw", 0, ada);
        eq(0, ada.getRC(), "second connect");
        eq(handles, Engine.handles(), "the first session was released");
        int session = ada.getServiceInfo();
        ada.connectNative(null, "VLO_ada", "wrong", 0, ada);
        eq(12, ada.getRC(), "wrong password");
        eq("ZpajExecutionServiceLogon", ada.getMessage(), "failed call named");
        eq(session, ada.getServiceInfo(), "no handle handed over");
        eq(handles - 1, Engine.handles(), "neither the old session nor the refused one is left");

        // Bob's session is untouched by all of that.
        Result list = new Result();
        bob.listWTNative(list, bob);
        outcome(bob, list, 0, "ZPA_OK", "bob's session");
        bob.disconnectNative(bob);
        eq(0, bob.getRC(), "bob disconnects");
        Result after = new Result();
        bob.listWTNative(after, bob);
        check(after.rc() != 0, "bob's session is closed: " + after.rc());

        // Unloading with a session still open closes it.
        ada.connectNative(null, "VLO_ada", "ada pw", 0, ada);
        eq(0, ada.getRC(), "ada again");
        ada.unloadDLLNative(ada);
        bob.unloadDLLNative(bob);
        eq(0, Engine.handles(), "no session after unload");
    }

    static void aclFlag() {
        seed();
        TQWorkFlowServiceFed s = connected("VLO_ada", "ada pw");
        eq(System.getenv("VLOWFACLOFF"), s.getMessage(), "VLOWFACLOFF of any length");
        s.disconnectNative(s);
        s.unloadDLLNative(s);
    }

    // ---- absent texts and ids this library never issued -------------------------------

    static void nulls() {
        seed();
        TQWorkFlowServiceFed s = connected("VLO_ada", "ada pw");
        Engine.clearCalls();
        Result[] results = new Result[12];
        for (int i = 0; i < results.length; ++i) results[i] = new Result();
        s.retrieveWLNative(null, results[0], s);
        s.retrieveWINative(null, "P", results[1].with("getOwnerName", "VLO_ada"), s);
        s.retrieveWINative("A", "P", results[2], s);
        s.retrieveWNNative("A", null, 4, results[3].with("getOwnerName", "VLO_ada"), s);
        s.retrieveWNNative("A", "P", 3, results[4], s);
        s.transferWNNative(3, "VLO_bob", item("P", null, "VLO_ada"), s);
        s.cancelWNNative(4, results[5], s);
        s.startWINative(0, 1, results[6].with("getActivityName", "A").with("getName", "P"), s);
        s.delWLNative(0, results[7], s);
        s.retrieveWLWINative(0, results[8], s);
        s.retrieveWCNative(3, results[9].with("getActivityName", "").with("getName", "").with("getOwnerName", ""), s);
        s.addWLNative(null, "VLO_ada", 0, "", "", "", -1, results[10], s);
        for (int i = 0; i <= 10; ++i) eq(-1, results[i].rc(), "absent text " + i);
        eq(List.of(), Engine.calls(), "no engine call for absent texts");

        // Ids that this library never issued: ignored, or -1 with no container.
        s.freeWFNative(12345, 0x7fffffff, s);
        s.freeWINative(1, 2, s);
        s.freeWLNative(-1, 3, s);
        s.freeWNNative(4, 5, 3, s);
        Result con = new Result();
        s.inConWFNative(s.getPwfapi(), con, s);
        eq(List.of("setContainer(0)", "setRC(-1)"), con.calls, "a table id is no cell");
        Result wi = new Result();
        s.outConWINative(99999, wi, s);
        eq(-1, wi.rc(), "an unknown cell");
        eq(List.of(), Engine.calls(), "no engine call for ids never issued");
        TQWorkFlowServiceFed forged = new TQWorkFlowServiceFed();
        forged.setPwfapi(s.getLibCom());
        forged.setServiceInfo(s.getServiceInfo());
        Result r = new Result();
        forged.listWTNative(r, forged);
        eq(-1, r.rc(), "a module id is no table");
        s.disconnectNative(s);
        s.unloadDLLNative(s);
        s.unloadDLLNative(s);
        eq(0, Engine.handles(), "a second unload is harmless");
    }


    // ---- the other members of each family ---------------------------------------------

    static boolean called(String prefix) {
        for (String c : Engine.calls()) if (c.startsWith(prefix)) return true;
        return false;
    }

    static String state(String table, String name) {
        List<String> r = Engine.rows("SELECT state FROM " + table + " WHERE name = '" + name + "'");
        return r.isEmpty() ? "none" : String.join(",", r);
    }

    static void families() throws Exception {
        seed();
        folder();
        TQWorkFlowServiceFed s = connected("VLO_ada", "ada pw");
        Result imp = new Result().with("getVXL", DEFINITION + "PROCESS Spare\n");
        s.importVXLNative("t.vxl", "t.log", "", "VLO_ada", "ada pw", imp, s);
        eq(0, imp.rc(), "import");
        for (String name : new String[] {"P", "P2"}) {
            Result p = new Result();
            s.addWFNative(name, "T", p, s);
            eq(0, p.rc(), "addWF " + name);
        }

        // Process instances.
        Result upd = new Result().with("getName", "P");
        s.updateWFNative(0, "urgent", upd, s);
        outcome(s, upd, 0, "ZPA_OK", "updateWF");
        eq(List.of("urgent"), Engine.rows("SELECT description FROM instances WHERE name = 'P'"), "description set");
        Engine.clearCalls();
        Result start = new Result().with("getName", "P");
        s.startWFNative(0, 0, start, s);
        outcome(s, start, 0, "ZPA_OK", "startWF without filling");
        check(called("ZpajProcessInstanceInContainer(") && called("ZpajReadWriteContainerDeallocate("),
              "the input container is still obtained and released");
        check(!called("ZpajReadWriteContainerSet"), "no member written");
        check(Engine.calls().stream().anyMatch(c -> c.matches("ZpajProcessInstanceStart\\(\\d+,0\\)")),
              "started without a container");
        Engine.clearCalls();
        Result suspend = new Result().with("getName", "P");
        s.suspendWFNative(0, 7, suspend, s);
        outcome(s, suspend, 0, "ZPA_OK", "suspendWF");
        check(Engine.calls().stream().anyMatch(c -> c.matches("ZpajProcessInstanceSuspend\\(\\d+,1\\)")), "deep 7 is true");
        eq("16", state("instances", "P"), "suspended");
        Result susp = new Result();
        s.retrieveWFNative("P", susp, s);
        eq(1, susp.of("setSuspensionTime").size(), "suspension time handed over");
        Engine.clearCalls();
        Result resume = new Result().with("getName", "P");
        s.resumeWFNative(0, 0, resume, s);
        outcome(s, resume, 0, "ZPA_OK", "resumeWF");
        check(Engine.calls().stream().anyMatch(c -> c.matches("ZpajProcessInstanceResume\\(\\d+,0\\)")), "deep 0 is false");
        Engine.clearCalls();
        Result until = new Result().with("getName", "P");
        s.suspendWFUntilNative(0, 70000, 2, 3, 4, 5, 6, 0, until, s);
        outcome(s, until, 0, "ZPA_OK", "suspendWFUntil");
        check(Engine.calls().stream().anyMatch(c -> c.contains("4464-02-03 04:05:06")), "year cut to 16 bits");
        s.resumeWFNative(0, 1, new Result().with("getName", "P"), s);
        eq("2", state("instances", "P"), "running again");

        Engine.clearCalls();
        Result all = new Result();
        s.listWFNative("", "", -1, all, s);
        eq(List.of("addWF(P)", "addWF(P2)", "setRC(0)"), all.calls, "listWF of all");
        check(called("ZpajExecutionServiceQueryProcessInstances(") && Engine.calls().stream().anyMatch(
                  c -> c.matches("ZpajExecutionServiceQueryProcessInstances\\(\\d+,null,null,null\\)")),
              "nothing set goes as none");
        Result none = new Result();
        s.listWFNative(null, "NAME DESC", 0, none, s);
        eq(List.of("setRC(0)"), none.calls, "threshold 0 is a threshold");
        Result one = new Result();
        s.listWFNative("NAME = \"P2\"", null, -1, one, s);
        eq(List.of("addWF(P2)", "setRC(0)"), one.calls, "listWF by filter");
        Result twoNamed = new Result().with("getName", "P");
        s.addWFNative("P2", "T", new Result(), s);
        s.terminateWFNative(0, twoNamed.with("getName", "P2"), s);
        outcome(s, twoNamed, -1, "UNKNOWN", "terminate of a name two instances share");
        eq("1,1", state("instances", "P2"), "neither terminated");

        // Work items.
        Engine.clearCalls();
        Result restart = item("Review", "P", "VLO_ada");
        s.startWINative(0, 1, restart, s);
        outcome(s, restart, 0, "ZPA_OK", "startWI force 1");
        check(called("ZpajWorkitemForceRestart(") && !called("ZpajWorkitemStart("), "only the forced restart");
        Engine.clearCalls();
        Result plain = item("Review", "P", "VLO_ada");
        s.startWINative(0, 2, plain, s);
        outcome(s, plain, 0, "ZPA_OK", "startWI force 2");
        check(called("ZpajWorkitemStart(") && !called("ZpajWorkitemForceRestart("), "only the plain start");
        eq("2", state("workitems", "Review"), "running item");
        Result cancelOut = item("Review", "P", "VLO_ada");
        s.cancelCheckOutWINative(0, cancelOut, s);
        outcome(s, cancelOut, 0, "ZPA_OK", "cancelCheckOutWI");
        eq("1", state("workitems", "Review"), "ready again");
        Result finish = item("Approve", "P", "VLO_ada");
        s.finishWINative(0, finish, s);
        outcome(s, finish, 0, "ZPA_OK", "finishWI");
        eq("4", state("workitems", "Approve"), "finished item");
        Result wi = new Result().with("getOwnerName", "VLO_ada");
        s.retrieveWINative("Approve", "P", wi, s);
        outcome(s, wi, 0, "ZPA_OK", "retrieveWI");
        eq(List.of("setState(4)"), wi.of("setState"), "item state");
        eq(List.of("setPriority(1)"), wi.of("setPriority"), "item priority");
        eq(List.of("setOwnerName(VLO_ada)"), wi.of("setOwnerName"), "item owner");
        check(wi.of("setNotificationTime").isEmpty(), "no absent notification time");
        Result cancel = item("Review", "P", "VLO_ada");
        s.cancelWINative(0, cancel, s);
        outcome(s, cancel, 0, "ZPA_OK", "cancelWI");
        eq("8", state("workitems", "Review"), "terminated item");

        // Worklists and what they hold.
        Result box = new Result();
        s.addWLNative("Box", "", 0, "first", "PROCESS_NAME = \"P\"", "NAME", 5, box, s);
        outcome(s, box, 0, "ZPA_OK", "addWL");
        Result content = new Result().with("getName", "Box");
        s.retrieveWLWINative(0, content, s);
        eq(List.of("addItem(P,Approve,VLO_ada)", "addItem(P,Review,VLO_ada)", "setRC(0)"), content.calls,
           "work items of the list");
        Result changed = new Result().with("getName", "Box");
        s.updateWLNative(0, "ignored", 0, "second", "NOT A FILTER", "NAME DESC", 9, changed, s);
        outcome(s, changed, 125, "ZPA_ERROR_INVALID_FILTER", "updateWL with a refused filter");
        eq(List.of("second|NAME|5"), Engine.rows("SELECT description || '|' || sort || '|' || threshold FROM worklists"),
           "description changed, the rest untouched");
        Engine.sql("INSERT INTO notifications(kind, name, process_name, owner) VALUES (3, 'P', 'P', 'VLO_ada'),"
                   + " (4, 'Review', 'P', 'VLO_ada')");
        Result pns = new Result().with("getName", "Box");
        s.retrieveWLPNNative(0, pns, s);
        eq(List.of("addPN(P,P,VLO_ada)", "setRC(0)"), pns.calls, "process notifications of the list");
        Result ans = new Result().with("getName", "Box");
        s.retrieveWLANNative(0, ans, s);
        eq(List.of("addAN(P,Review,VLO_ada)", "setRC(0)"), ans.calls, "activity notifications of the list");

        // Notifications: kind 3 names its process in getActivityName.
        Result moved = item("P", "ignored", "VLO_ada");
        s.transferWNNative(3, "VLO_bob", moved, s);
        outcome(s, moved, 0, "ZPA_OK", "transferWN kind 3");
        eq(List.of("VLO_bob"), Engine.rows("SELECT owner FROM notifications WHERE kind = 3"), "notification moved");
        Result gone = item("Review", "P", "VLO_ada");
        s.cancelWNNative(4, gone, s);
        outcome(s, gone, 0, "ZPA_OK", "cancelWN kind 4");
        eq(List.of("0"), Engine.rows("SELECT count(*) FROM notifications WHERE kind = 4"), "notification deleted");
        Result delBox = new Result().with("getName", "Box");
        s.delWLNative(0, delBox, s);
        outcome(s, delBox, 0, "ZPA_OK", "delWL");
        eq(List.of("0"), Engine.rows("SELECT count(*) FROM worklists"), "worklist gone");

        // Containers of a process instance and kinds that do not fit.
        Result pc = item("P", "", "");
        s.retrieveWCNative(3, pc, s);
        outcome(s, pc, 0, "ZPA_OK", "retrieveWC kind 3 by the activity-name text");
        Result both = item("P", "P", "VLO_ada");
        s.retrieveWCNative(3, both, s);
        outcome(s, both, -1, "UNKNOWN", "kind 3 with process and owner");
        Result noOwner = item("Review", "P", "");
        s.retrieveWCNative(1, noOwner, s);
        outcome(s, noOwner, -1, "UNKNOWN", "kind 1 without owner");

        // Templates.
        Engine.clearCalls();
        Result del = new Result();
        s.deleteWTNative("Spare", del, s);
        outcome(s, del, 0, "ZPA_OK", "deleteWT");
        check(Engine.calls().stream().anyMatch(c -> c.matches("ZpajProcessTemplateDelete\\(\\d+,1,1,1\\)")), "flags 1, 1, 1");
        eq(List.of(), Engine.rows("SELECT name FROM templates WHERE name = 'Spare'"), "template gone");
        Result missing = new Result();
        s.deleteWTNative(null, missing, s);
        eq(List.of("setRC(-1)"), missing.calls, "a null template name");

        s.disconnectNative(s);
        s.unloadDLLNative(s);
        eq(0, Engine.handles(), "every handle released");
    }

    public static void main(String[] args) {
        try {
            switch (args[0]) {
            case "mainRoad": mainRoad(); break;
            case "load": load(args); break;
            case "filters": filters(); break;
            case "sessions": sessions(); break;
            case "aclFlag": aclFlag(); break;
            case "nulls": nulls(); break;
            case "families": families(); break;
            default: check(false, "unknown scenario " + args[0]);
            }
        } catch (Throwable t) {
            t.printStackTrace(System.out);
            check(false, "thrown: " + t);
        }
        System.out.println("WfTest " + args[0] + ": " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
