package viewertest;

/** Without the viewing library beside it the bridge refuses to load into Java. */
public final class LoadRefusal {
    private LoadRefusal() {
    }

    public static void main(String[] args) {
        int passed = 0;
        int failed = 0;
        try {
            Class.forName("com.orvane.rk.viewer.inso.MSInsoJNI");
            System.out.println("FAILED: the bridge loaded without the viewing library");
            ++failed;
        } catch (UnsatisfiedLinkError | ClassNotFoundException | ExceptionInInitializerError e) {
            if (e instanceof UnsatisfiedLinkError) ++passed;
            else ++failed;
        }
        System.out.println("noViewingLibrary: " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 && passed > 0 ? 0 : 1);
    }
}
