package org.veltrane.bridge;

import java.util.concurrent.Executor;

/**
 * Hands every call to another handler on an executor and returns at once, so that the
 * game's thread never waits for the advertising or sharing libraries. On Android the
 * executor is the activity's UI thread: {@code new PostingHandler(activity::runOnUiThread, ads)}.
 * Calls keep their order when the executor runs tasks in order, as a UI thread does.
 */
public final class PostingHandler implements BridgeHandler {
    private final Executor executor;
    private final BridgeHandler target;

    public PostingHandler(Executor executor, BridgeHandler target) {
        this.executor = executor;
        this.target = target;
    }

    @Override
    public void showAdmobBanner(int position) {
        executor.execute(() -> target.showAdmobBanner(position));
    }

    @Override
    public void showAdmobInterstitial() {
        executor.execute(target::showAdmobInterstitial);
    }

    @Override
    public void showChartboostInterstitial() {
        executor.execute(target::showChartboostInterstitial);
    }

    @Override
    public void showChartboostVideo() {
        executor.execute(target::showChartboostVideo);
    }

    @Override
    public void shareOnFacebook(String title, String link, String text3, String text4, String text5) {
        executor.execute(() -> target.shareOnFacebook(title, link, text3, text4, text5));
    }
}
