package wftest;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** The engine stand-in's test-control entry (libwfenginectl.so). */
public final class Engine {
    static {
        System.loadLibrary("wfenginectl");
    }

    private Engine() {}

    static native String control(String command, String argument);

    static String run(String command, String argument) {
        String answer = control(command, argument);
        if (answer.startsWith("ERROR ")) throw new IllegalStateException(command + " " + argument + ": " + answer);
        return answer;
    }

    public static void reset() { run("reset", null); }
    public static void sql(String statements) { run("sql", statements); }
    public static void fail(String entryAndCode) { run("fail", entryAndCode); }
    public static void clearCalls() { run("clearcalls", null); }
    public static int handles() { return Integer.parseInt(run("handles", null).trim()); }

    public static List<String> rows(String query) {
        String answer = run("rows", query);
        return answer.isEmpty() ? new ArrayList<>() : new ArrayList<>(Arrays.asList(answer.split("\n")));
    }

    public static List<String> calls() {
        String answer = run("calls", null);
        return answer.isEmpty() ? new ArrayList<>() : new ArrayList<>(Arrays.asList(answer.split("\n")));
    }
}
