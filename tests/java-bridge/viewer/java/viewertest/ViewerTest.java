package viewertest;

import com.orvane.rk.viewer.inso.MSInsoJNI;

import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;

/**
 * The viewer bridge seen from Java, one scenario per run: "parts", "render",
 * "output", "failures", "drop" and "noExceptionClass" (run without the
 * exception class on the class path).
 */
public final class ViewerTest extends MSInsoJNI {
    private static int passed;
    private static int failed;

    private final List<String> parts = new ArrayList<>();
    private final List<Integer> partsAsked = new ArrayList<>();
    private final List<int[]> annotations = new ArrayList<>();
    private byte[] lastImage;
    private String annotationMode = "paint";
    private Path dir;

    static void check(boolean ok, String what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what);
        }
    }

    static void checkEquals(long expected, long actual, String what) {
        check(expected == actual, what + ": expected " + expected + ", got " + actual);
    }

    interface Call {
        void run();
    }

    /** The message of the exception the call throws, or null when it throws none. */
    static String thrown(Call call) {
        try {
            call.run();
            return null;
        } catch (RuntimeException e) {
            check(e.getClass().getName().equals("com.orvane.rk.viewer.VLODocumentEngineException"),
                  "exception class " + e.getClass().getName());
            return e.getMessage() == null ? "" : e.getMessage();
        }
    }

    String doc(String name, int pages, String settings) throws IOException {
        Path p = dir.resolve(name);
        Files.write(p, ("DOCVIEW 1\npages " + pages + "\n" + settings).getBytes(StandardCharsets.US_ASCII));
        return p.toString();
    }

    long open(String... paths) {
        parts.clear();
        parts.addAll(Arrays.asList(paths));
        partsAsked.clear();
        long h = LoadDocument(0, 0);
        check(h != 0, "a document handle");
        checkEquals(h, LoadDocumentInternal("source", paths[0], paths.length, h), "LoadDocumentInternal");
        checkEquals(0, WaitTillFirstPartIsLoaded(h), "WaitTillFirstPartIsLoaded");
        return h;
    }

    @Override
    protected String getPart(Object source, int part) {
        check("source".equals(source), "getPart receives the source object");
        partsAsked.add(part);
        return part <= parts.size() ? parts.get(part - 1) : null;
    }

    @Override
    protected byte[] AddAnn(Object annotator, byte[] image, byte[] palette, double scale, int rotation, int width,
                            int height, int part, int pageInPart) {
        annotations.add(new int[] {part, pageInPart, rotation, width, height, (int) Math.round(scale * 100)});
        check(palette.length == 1024, "a palette of 256 entries");
        check(Arrays.equals(palette, Arrays.copyOf(image, 1024)), "the palette leads the image");
        check(image.length == 1024 + ((width + 3) & ~3) * height, "image of " + width + " x " + height);
        switch (annotationMode) {
        case "null":
            return null;
        case "short":
            return Arrays.copyOf(image, image.length - 1);
        default:
            // A red mark of 10 x 10 pixels at (5, 5), through entry 255.
            byte[] out = image.clone();
            out[255 * 4] = 0;
            out[255 * 4 + 1] = 0;
            out[255 * 4 + 2] = (byte) 255;
            int stride = (width + 3) & ~3;
            for (int y = 5; y < 15 && y < height; ++y)
                for (int x = 5; x < 15 && x < width; ++x) out[1024 + y * stride + x] = (byte) 255;
            lastImage = out;
            return out;
        }
    }

    static BufferedImage[] decode(byte[] gif) throws IOException {
        ImageReader reader = ImageIO.getImageReadersByFormatName("gif").next();
        try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(gif))) {
            reader.setInput(in);
            int n = reader.getNumImages(true);
            BufferedImage[] images = new BufferedImage[n];
            for (int i = 0; i < n; ++i) images[i] = reader.read(i);
            return images;
        } finally {
            reader.dispose();
        }
    }

    /** The colour of pixel (x, y) of an image handed to AddAnn. */
    static int colourOf(byte[] image, int width, int x, int y) {
        int index = image[1024 + y * ((width + 3) & ~3) + x] & 0xFF;
        return (image[index * 4 + 2] & 0xFF) << 16 | (image[index * 4 + 1] & 0xFF) << 8 | (image[index * 4] & 0xFF);
    }

    void parts() throws IOException {
        long h = open(doc("a", 5, ""), doc("b", 3, ""), doc("c", 7, ""));
        checkEquals(Arrays.asList(2, 3).hashCode(), partsAsked.hashCode(), "getPart asked for parts 2 and 3 only");
        checkEquals(15, GetTotalPages(h), "GetTotalPages");
        long nine = LoadPage(h, 9);
        check(nine != 0, "page 9");
        checkEquals(2, GetPartNo(nine, 0), "page 9 lies in the third part");
        checkEquals(0, LoadPage(h, 16), "page 16");
        checkEquals(0, LoadPage(h, (1L << 32) + 1), "a page number beyond 32 bits names no page");
        long one = LoadPage(h, 1);
        checkEquals(0, GetPartNo(one, 0), "page 1 lies in the first part");
        checkEquals(800, GetPageWidth(one), "width of an 8.5 x 11 inch page");
        checkEquals(1035, GetPageHeight(one), "height of an 8.5 x 11 inch page");
        checkEquals(24, GetPageColorDepth(one), "screen depth");
        checkEquals(one, LoadPage(h, 1), "a measured page is kept");
        // Handles are whole 64-bit addresses and checked: cut, forged or dead ones find nothing.
        checkEquals(0, GetPageWidth(0), "null page");
        checkEquals(-1, DropPage(0), "DropPage of a null page");
        checkEquals(0, GetPageWidth(one + 8), "a forged page handle");
        checkEquals(0, GetPartNo(one + 8, 0), "GetPartNo of a forged page handle");
        if ((one & 0xFFFFFFFFL) != one) checkEquals(0, GetPageWidth(one & 0xFFFFFFFFL), "a page handle cut to 32 bits");
        checkEquals(1, DropPage(one), "DropPage");
        checkEquals(-1, DropPage(one), "DropPage of a dropped page");
        checkEquals(0, GetPageHeight(one), "a dropped page");
        String forged = thrown(() -> LoadPage(h + 16, 1));
        check(forged != null && forged.endsWith(" :: JNI Exception"), "a forged document handle: " + forged);
        checkEquals(2.0f == GetMaxScale(0) ? 1 : 0, 1, "GetMaxScale");
        checkEquals(0.1f == GetMinScale(0) ? 1 : 0, 1, "GetMinScale");
        check(!CanLoadDocument(0) && !CanConvertDocument(0) && !CanEnhanceDocument(0) && !CanInvertDocument(0),
              "the Can methods");
        checkEquals(96, getPageXResolution(), "horizontal resolution");
        checkEquals(96, getPageYResolution(), "vertical resolution");
        checkEquals(0, Initialize() + Terminate(), "Initialize and Terminate");
        checkEquals(0, DropDocument(h), "DropDocument");
        for (String name : new String[] {"a", "b", "c"}) check(!Files.exists(dir.resolve(name)), name + " deleted");
        check("Handle not allocated".equals(thrown(() -> GetTotalPages(h))), "a dropped document is unknown");
        checkEquals(0, GetPageWidth(nine), "pages of a dropped document");
    }

    void render() throws IOException {
        long h = open(doc("page", 2, "seed 5\n"));
        long page = LoadPage(h, 1);
        byte[] gif = WritePage("annotator", page, 0, 3.0f, false, 0, true);
        check(gif != null, "WritePage");
        BufferedImage img = decode(gif)[0];
        checkEquals(1600, img.getWidth(), "scale 3.0 renders at 2.0: width");
        checkEquals(2070, img.getHeight(), "scale 3.0 renders at 2.0: height");
        checkEquals(1, annotations.size(), "AddAnn called once");
        int[] call = annotations.get(0);
        check(call[0] == 1 && call[1] == 1 && call[3] == 1600 && call[4] == 2070 && call[5] == 200,
              "AddAnn's part, page, size and scale: " + Arrays.toString(call));
        int mismatches = 0;
        for (int y = 0; y < img.getHeight(); y += 3)
            for (int x = 0; x < img.getWidth(); x += 3)
                if ((img.getRGB(x, y) & 0xFFFFFF) != colourOf(lastImage, 1600, x, y)) ++mismatches;
        checkEquals(0, mismatches, "the GIF decodes to the page's pixels");
        checkEquals(0xFF0000, img.getRGB(7, 7) & 0xFFFFFF, "the annotation reaches the pixels");

        BufferedImage plain = decode(WritePage(null, page, 0, 1.0f, false, 0, false))[0];
        BufferedImage turned = decode(WritePage(null, page, 1, 1.0f, false, 0, false))[0];
        check(plain.getWidth() <= 800 && plain.getWidth() >= 799, "scale 1.0 renders at 0.9999");
        checkEquals(plain.getWidth(), turned.getHeight(), "rotation 1 swaps width and height");
        checkEquals(plain.getHeight(), turned.getWidth(), "rotation 1 swaps height and width");
        checkEquals(plain.getRGB(0, 0), turned.getRGB(turned.getWidth() - 1, 0), "a quarter turn clockwise");

        annotations.clear();
        BufferedImage negative = decode(WritePage("annotator", page, 0, 1.5f, true, 0, true))[0];
        int w = negative.getWidth();
        int wrong = 0;
        for (int y = 0; y < negative.getHeight(); y += 5)
            for (int x = 0; x < w; x += 5)
                if ((negative.getRGB(x, y) & 0xFFFFFF) != (~colourOf(lastImage, w, x, y) & 0xFFFFFF)) ++wrong;
        checkEquals(0, wrong, "invert gives the negative colour table");
        checkEquals(0, DropDocument(h), "DropDocument");
    }

    void output() throws IOException {
        long h = open(doc("two", 2, "seed 1\n"), doc("five", 5, "seed 2\n"));
        byte[] gif = WriteDocumentFromPages("annotator", h, 3, 5, true);
        check(gif != null, "WriteDocumentFromPages");
        check(new String(gif, 0, 6, StandardCharsets.US_ASCII).equals("GIF89a"), "a GIF89a stream");
        checkEquals(0x3B, gif[gif.length - 1], "ends in the trailer");
        checkEquals(0xF7, gif[10] & 0xFF, "the first frame carries the global colour table");
        BufferedImage[] frames = decode(gif);
        checkEquals(3, frames.length, "three frames");
        checkEquals(3, annotations.size(), "AddAnn for every frame");
        for (int i = 0; i < annotations.size(); ++i) {
            checkEquals(2, annotations.get(i)[0], "frame " + i + " from part 2");
            checkEquals(i + 1, annotations.get(i)[1], "frame " + i + " page in part");
        }
        checkEquals(0xFF0000, frames[2].getRGB(7, 7) & 0xFFFFFF, "annotations in the frames");
        check(WriteDocumentFromPages(null, h, 6, 8, false) == null, "a page beyond the document gives null");
        checkEquals(7, decode(WriteDocument(null, h, false)).length, "WriteDocument writes every page");
        long page = LoadPage(h, 7);
        checkEquals(0, DropDocument(h), "DropDocument");
        check(WritePage(null, page, 0, 1.0f, false, 0, false) == null, "a page of a dropped document gives null");
    }

    void failures() throws IOException {
        long none = open(doc("bad1", 2, "open fail\n"), doc("bad2", 2, "open fail\n"));
        check("Unsupported File Format".equals(thrown(() -> GetTotalPages(none))), "all parts failing");
        DropDocument(none);

        String noDocument = thrown(() -> LoadDocumentInternal("source", "x", 1, 0));
        check(noDocument != null && noDocument.endsWith(" :: JNI Exception"), "a null document: " + noDocument);

        // Refused paths fail their part only: null, and one longer than 1,023 bytes.
        StringBuilder longPath = new StringBuilder(dir.toString()).append('/');
        while (longPath.length() < 1100) longPath.append('x');
        long some = open(doc("ok1", 2, ""), null, longPath.toString(), doc("ok2", 3, ""));
        checkEquals(5, GetTotalPages(some), "refused parts are left out");
        long page = LoadPage(some, 1);
        for (String mode : new String[] {"null", "short"}) {
            annotationMode = mode;
            String text = thrown(() -> WritePage("annotator", page, 0, 1.0f, false, 0, true));
            check(text != null, "a " + mode + " AddAnn answer fails the call");
        }
        annotationMode = "paint";
        check(WritePage("annotator", page, 0, 1.0f, false, 0, true) != null, "a whole answer is taken");
        DropDocument(some);

        checkEquals(0, DeleteFile(dir.resolve("missing").toString()), "DeleteFile of a missing file");
        Path present = Files.createFile(dir.resolve("present"));
        checkEquals(0, DeleteFile(present.toString()), "DeleteFile");
        check(!Files.exists(present), "the file is gone");
    }

    void drop() throws Exception {
        // One thread loads the parts while another waits for the first and reads it.
        parts.clear();
        parts.addAll(Arrays.asList(doc("first", 2, ""), doc("second", 4, "slow 20\n"), doc("third", 3, "")));
        long loading = LoadDocument(0, 0);
        Thread loader = new Thread(() -> LoadDocumentInternal("source", parts.get(0), 3, loading));
        loader.start();
        checkEquals(0, WaitTillFirstPartIsLoaded(loading), "WaitTillFirstPartIsLoaded while loading");
        long first = LoadPage(loading, 1);
        checkEquals(800, GetPageWidth(first), "a page read while later parts load");
        loader.join();
        checkEquals(9, GetTotalPages(loading), "pages of the parts loaded meanwhile");
        checkEquals(0, DropDocument(loading), "DropDocument");


        // Dropped while its second part still counts its pages: the drop ends it.
        long h = open(doc("quick", 2, ""), doc("slow", 3000, "slow 5\n"));
        checkEquals(1, GetPartNo(LoadPage(h, 3), 0), "a page of the part still counting");
        checkEquals(0, DropDocument(h), "DropDocument during counting");
        check(!Files.exists(dir.resolve("slow")), "the counting part's file is gone");
    }

    static void noExceptionClass() {
        ViewerTest t = new ViewerTest();
        check(thrown(() -> checkEquals(0, t.LoadDocumentInternal("source", "x", 1, 0), "result")) == null,
              "no exception without the class");
        check(thrown(() -> checkEquals(0, t.GetTotalPages(0), "result")) == null, "form B neither");
    }

    public static void main(String[] args) throws Exception {
        String scenario = args.length > 0 ? args[0] : "";
        ViewerTest t = new ViewerTest();
        t.dir = Files.createTempDirectory("viewer-java-");
        try {
            switch (scenario) {
            case "parts": t.parts(); break;
            case "render": t.render(); break;
            case "output": t.output(); break;
            case "failures": t.failures(); break;
            case "drop": t.drop(); break;
            case "noExceptionClass": noExceptionClass(); break;
            default: check(false, "unknown scenario " + scenario);
            }
        } finally {
            try (Stream<Path> files = Files.walk(t.dir)) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        System.out.println(scenario + ": " + passed + " passed, " + failed + " failed");
        System.exit(failed == 0 && passed > 0 ? 0 : 1);
    }
}
