package org.veltrane.bridge;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.fail;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import org.junit.After;
import org.junit.Test;

public class BridgeTest {
    private final BridgeHandler before = Bridge.handler();

    @After
    public void restore() {
        Bridge.setHandler(before);
    }

    private static void callEachThroughBridge() {
        Bridge.showAdmobBanner(1);
        Bridge.showAdmobInterstitial();
        Bridge.showChartboostInterstitial();
        Bridge.showChartboostVideo();
        Bridge.shareOnFacebook("Veltrane", "https://example.org/app", "a", "", "c");
    }

    @Test
    public void everyOperationReachesTheHandlerWithItsArgumentsInOrder() {
        RecordingHandler recording = new RecordingHandler();
        Bridge.setHandler(recording);
        callEachThroughBridge();
        assertEquals(Calls.EACH, Calls.of(recording));
    }

    @Test
    public void withoutAHandlerEveryCallDoesNothing() {
        // Nothing: the handler installed before hears no call, no line is printed, no
        // exception leaves the bridge, and the bridge still has no handler after.
        RecordingHandler earlier = new RecordingHandler();
        Bridge.setHandler(earlier);
        Bridge.setHandler(null);
        PrintStream out = System.out, err = System.err;
        ByteArrayOutputStream printed = new ByteArrayOutputStream();
        try {
            System.setOut(new PrintStream(printed, true));
            System.setErr(new PrintStream(printed, true));
            callEachThroughBridge();
        } finally {
            System.setOut(out);
            System.setErr(err);
        }
        assertEquals(0, Calls.of(earlier).size());
        assertEquals("", printed.toString());
        assertNull(Bridge.handler());
    }

    @Test
    public void aHandlersExceptionReachesTheCaller() {
        ThrowingHandler throwing = new ThrowingHandler();
        Bridge.setHandler(throwing);
        List<Runnable> ops = new ArrayList<>();
        ops.add(() -> Bridge.showAdmobBanner(1));
        ops.add(Bridge::showAdmobInterstitial);
        ops.add(Bridge::showChartboostInterstitial);
        ops.add(Bridge::showChartboostVideo);
        ops.add(() -> Bridge.shareOnFacebook("", "", "", "", ""));
        for (Runnable op : ops) {
            try {
                op.run();
                fail("the handler's exception was swallowed");
            } catch (IllegalStateException expected) {
                assertEquals(ThrowingHandler.MESSAGE, expected.getMessage());
            }
        }
        assertEquals(ops.size(), throwing.count());
    }
}
