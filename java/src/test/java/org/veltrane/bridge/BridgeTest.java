package org.veltrane.bridge;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.fail;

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
        Bridge.setHandler(null);
        callEachThroughBridge();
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
