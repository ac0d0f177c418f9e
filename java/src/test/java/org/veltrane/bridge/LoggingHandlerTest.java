package org.veltrane.bridge;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import org.junit.Test;

public class LoggingHandlerTest {
    private final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    private final LoggingHandler logging =
            new LoggingHandler(new PrintStream(bytes, true, StandardCharsets.UTF_8));

    private String written() {
        return new String(bytes.toByteArray(), StandardCharsets.UTF_8);
    }

    @Test
    public void oneLinePerCallWithTheRunnersOpNames() {
        Calls.callEach(logging);
        String nl = System.lineSeparator();
        assertEquals("[java bridge] admob_banner 1" + nl
                + "[java bridge] admob_interstitial" + nl
                + "[java bridge] chartboost_interstitial" + nl
                + "[java bridge] chartboost_video" + nl
                + "[java bridge] share \"Veltrane\" \"https://example.org/app\" \"a\" \"\" \"c\"" + nl,
                written());
    }

    @Test
    public void quotesEscapeWhatWouldBreakTheLineAndKeepEverythingElse() {
        String[][] cases = {
            {"plain", "\"plain\""},
            {"say \"hi\"", "\"say \\\"hi\\\"\""},
            {"back\\slash", "\"back\\\\slash\""},
            {"two\nlines\ttab", "\"two\\u000alines\\u0009tab\""},
            // Both ends of the control characters, DEL among them; the printable ends are kept.
            {"nul\u0000", "\"nul\\u0000\""},
            {"unit\u001f", "\"unit\\u001f\""},
            {"del\u007f", "\"del\\u007f\""},
            {" ~\u0080", "\" ~\u0080\""},
            {"Ελληνικά русский 中文 🔍", "\"Ελληνικά русский 中文 🔍\""},
            {null, "null"},
        };
        for (String[] c : cases) {
            StringBuilder out = new StringBuilder();
            LoggingHandler.quote(out, c[0]);
            assertEquals(c[0], c[1], out.toString());
        }
    }

    @Test
    public void writesUtf8WhateverTheDefaultEncoding() {
        logging.shareOnFacebook("🔍", "", "", "", "");
        byte[] expected = ("[java bridge] share \"\uD83D\uDD0D\" \"\" \"\" \"\" \"\"" + System.lineSeparator())
                .getBytes(StandardCharsets.UTF_8);
        assertArrayEquals(expected, bytes.toByteArray());
    }
}
