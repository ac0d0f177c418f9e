package org.veltrane.bridge;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** Recorded calls as short strings, for comparing in one assertion. */
final class Calls {
    private Calls() {}

    static String describe(RecordingHandler.Call call) {
        String s = call.op();
        if (call.op().equals("admob_banner")) s += " " + call.position();
        if (call.op().equals("share")) s += " " + Arrays.toString(call.texts());
        return s;
    }

    static List<String> of(RecordingHandler handler) {
        List<String> out = new ArrayList<>();
        for (RecordingHandler.Call call : handler.calls()) out.add(describe(call));
        return out;
    }

    /** Every operation once, in a fixed order, with arguments that differ per operation. */
    static void callEach(BridgeHandler h) {
        h.showAdmobBanner(1);
        h.showAdmobInterstitial();
        h.showChartboostInterstitial();
        h.showChartboostVideo();
        h.shareOnFacebook("Veltrane", "https://example.org/app", "a", "", "c");
    }

    static final List<String> EACH = Arrays.asList(
            "admob_banner 1",
            "admob_interstitial",
            "chartboost_interstitial",
            "chartboost_video",
            "share [Veltrane, https://example.org/app, a, , c]");
}
