package org.veltrane.bridge;

import static org.junit.Assert.assertEquals;

import java.util.ArrayDeque;
import java.util.Queue;
import org.junit.Test;

public class PostingHandlerTest {
    @Test
    public void callsRunOnlyOnTheExecutorInOrderWithTheirArguments() {
        Queue<Runnable> posted = new ArrayDeque<>();
        RecordingHandler recording = new RecordingHandler();
        PostingHandler posting = new PostingHandler(posted::add, recording);

        Calls.callEach(posting);
        assertEquals(0, recording.count());
        assertEquals(Calls.EACH.size(), posted.size());

        while (!posted.isEmpty()) posted.remove().run();
        assertEquals(Calls.EACH, Calls.of(recording));
    }
}
