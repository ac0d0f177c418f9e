package org.veltrane.bridge;

/** Fails every call, as a handler whose library throws would; also used by the native tests. */
public final class ThrowingHandler implements BridgeHandler {
    /** The message of every exception, with text outside ASCII and the basic plane. */
    public static final String MESSAGE = "no network: réseau indisponible 🔌";

    private int calls;

    public synchronized int count() {
        return calls;
    }

    private synchronized RuntimeException fail() {
        calls++;
        return new IllegalStateException(MESSAGE);
    }

    @Override
    public void showAdmobBanner(int position) {
        throw fail();
    }

    @Override
    public void showAdmobInterstitial() {
        throw fail();
    }

    @Override
    public void showChartboostInterstitial() {
        throw fail();
    }

    @Override
    public void showChartboostVideo() {
        throw fail();
    }

    @Override
    public void shareOnFacebook(String title, String link, String text3, String text4, String text5) {
        throw fail();
    }
}
