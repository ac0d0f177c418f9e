package org.veltrane.bridge;

import java.util.ArrayList;
import java.util.List;

/**
 * Keeps every call, in the order they arrived, with its arguments and the name of the
 * thread it came on. For tests; safe to call from several threads at once.
 */
public final class RecordingHandler implements BridgeHandler {
    /** One call: the op name as the runner prints it, the banner position (0 for the other ops) and the texts of a share. */
    public static final class Call {
        private final String op;
        private final int position;
        private final String[] texts;
        private final String thread;

        Call(String op, int position, String... texts) {
            this.op = op;
            this.position = position;
            this.texts = texts.clone();
            this.thread = Thread.currentThread().getName();
        }

        public String op() {
            return op;
        }

        public int position() {
            return position;
        }

        public String[] texts() {
            return texts.clone();
        }

        public String thread() {
            return thread;
        }
    }

    private final List<Call> calls = new ArrayList<>();

    public synchronized List<Call> calls() {
        return new ArrayList<>(calls);
    }

    public synchronized int count() {
        return calls.size();
    }

    /** The call at index {@code i}, 0 for the first. */
    public synchronized Call call(int i) {
        return calls.get(i);
    }

    public synchronized void clear() {
        calls.clear();
    }

    private synchronized void add(Call call) {
        calls.add(call);
    }

    @Override
    public void showAdmobBanner(int position) {
        add(new Call("admob_banner", position));
    }

    @Override
    public void showAdmobInterstitial() {
        add(new Call("admob_interstitial", 0));
    }

    @Override
    public void showChartboostInterstitial() {
        add(new Call("chartboost_interstitial", 0));
    }

    @Override
    public void showChartboostVideo() {
        add(new Call("chartboost_video", 0));
    }

    @Override
    public void shareOnFacebook(String title, String link, String text3, String text4, String text5) {
        add(new Call("share", 0, title, link, text3, text4, text5));
    }
}
