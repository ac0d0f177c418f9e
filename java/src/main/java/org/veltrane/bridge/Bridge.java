package org.veltrane.bridge;

/**
 * The game's entry into the Java side: one static method per operation, called by the
 * native code through JNI, each handed to the installed {@link BridgeHandler}.
 *
 * <p>The native side looks these methods up by name and signature when it starts: keep
 * them (and this class's name) when shrinking or obfuscating the application.
 */
public final class Bridge {
    private static volatile BridgeHandler handler = new LoggingHandler();

    private Bridge() {}

    /** Installs the handler the calls go to; null installs none and every call does nothing. */
    public static void setHandler(BridgeHandler newHandler) {
        handler = newHandler;
    }

    /** The installed handler; a {@link LoggingHandler} until one is set. */
    public static BridgeHandler handler() {
        return handler;
    }

    // Each method reads the handler once, so that a concurrent setHandler() cannot make
    // it call a handler that was never non-null. A handler's exception goes back to the
    // native caller, which reports it.

    public static void showAdmobBanner(int position) {
        BridgeHandler h = handler;
        if (h != null) h.showAdmobBanner(position);
    }

    public static void showAdmobInterstitial() {
        BridgeHandler h = handler;
        if (h != null) h.showAdmobInterstitial();
    }

    public static void showChartboostInterstitial() {
        BridgeHandler h = handler;
        if (h != null) h.showChartboostInterstitial();
    }

    public static void showChartboostVideo() {
        BridgeHandler h = handler;
        if (h != null) h.showChartboostVideo();
    }

    public static void shareOnFacebook(String title, String link, String text3, String text4, String text5) {
        BridgeHandler h = handler;
        if (h != null) h.shareOnFacebook(title, link, text3, text4, text5);
    }
}
