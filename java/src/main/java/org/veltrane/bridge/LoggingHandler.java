package org.veltrane.bridge;

import java.io.FileOutputStream;
import java.io.FileDescriptor;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

/**
 * Writes one line per call and shows nothing: the handler of a desktop run, and of an
 * Android build before its activity installs the real one. A line reads
 * {@code [java bridge] OP ARGS}, with the op names of the runner's bridge events:
 * {@code admob_banner 1}, {@code admob_interstitial}, {@code share "Veltrane" "https://..." "" "" ""}.
 * Texts are quoted, with {@code "}, {@code \} and control characters escaped; everything
 * else is written as UTF-8 whatever the platform's default encoding.
 */
public final class LoggingHandler implements BridgeHandler {
    private final PrintStream out;

    /** Writes to the process's standard error. */
    public LoggingHandler() {
        this(new PrintStream(new FileOutputStream(FileDescriptor.err), true, StandardCharsets.UTF_8));
    }

    public LoggingHandler(PrintStream out) {
        this.out = out;
    }

    @Override
    public void showAdmobBanner(int position) {
        line("admob_banner " + position);
    }

    @Override
    public void showAdmobInterstitial() {
        line("admob_interstitial");
    }

    @Override
    public void showChartboostInterstitial() {
        line("chartboost_interstitial");
    }

    @Override
    public void showChartboostVideo() {
        line("chartboost_video");
    }

    @Override
    public void shareOnFacebook(String title, String link, String text3, String text4, String text5) {
        StringBuilder text = new StringBuilder("share");
        for (String s : new String[] {title, link, text3, text4, text5}) {
            text.append(' ');
            quote(text, s);
        }
        line(text.toString());
    }

    private void line(String text) {
        // One println per call, so that lines from several threads do not interleave.
        out.println("[java bridge] " + text);
    }

    static void quote(StringBuilder to, String s) {
        if (s == null) {
            to.append("null");
            return;
        }
        to.append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                to.append('\\').append(c);
            } else if (c < 0x20 || c == 0x7f) {
                to.append(String.format("\\u%04x", (int) c));
            } else {
                to.append(c);
            }
        }
        to.append('"');
    }
}
