package org.veltrane.bridge;

/**
 * What the application does with the game's advertising and sharing calls. An Android
 * activity implements it with its advertising and sharing libraries.
 *
 * <p>Calls arrive on the game's thread (on Android its render thread), one at a time or
 * from several threads at once, and the game waits for each to return: an implementation
 * posts its work to the thread that owns it (see {@link PostingHandler}) and returns at
 * once. Nothing is returned to the game; an exception thrown here is reported by the game
 * as a diagnostic and otherwise ignored.
 */
public interface BridgeHandler {
    /** Show a banner; the game always passes position code 1. */
    void showAdmobBanner(int position);

    void showAdmobInterstitial();

    void showChartboostInterstitial();

    void showChartboostVideo();

    /** Share the game: its title, the store link, then three further texts (empty today). */
    void shareOnFacebook(String title, String link, String text3, String text4, String text5);
}
