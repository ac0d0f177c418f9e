package org.veltrane.bridge;

import static org.junit.Assert.assertEquals;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.junit.Test;

public class RecordingHandlerTest {
    @Test
    public void keepsCallsFromSeveralThreadsEachInTheOrderOfItsThread() throws Exception {
        RecordingHandler recording = new RecordingHandler();
        final int threads = 4;
        final int perThread = 2000;
        List<Thread> workers = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            Thread worker = new Thread(() -> {
                for (int i = 0; i < perThread; i++) recording.showAdmobBanner(i);
            }, "worker-" + t);
            workers.add(worker);
        }
        for (Thread w : workers) w.start();
        for (Thread w : workers) w.join();

        assertEquals(threads * perThread, recording.count());
        Map<String, Integer> next = new HashMap<>();
        for (RecordingHandler.Call call : recording.calls()) {
            int expected = next.getOrDefault(call.thread(), 0);
            assertEquals(call.thread(), expected, call.position());
            next.put(call.thread(), expected + 1);
        }
        assertEquals(threads, next.size());
    }

    @Test
    public void aCallsTextsCannotBeChangedFromOutside() {
        RecordingHandler recording = new RecordingHandler();
        recording.shareOnFacebook("a", "b", "c", "d", "e");
        recording.call(0).texts()[0] = "changed";
        assertEquals("a", recording.call(0).texts()[0]);
        recording.clear();
        assertEquals(0, recording.count());
    }
}
