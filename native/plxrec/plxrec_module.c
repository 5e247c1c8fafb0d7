/* The segmented-record library: plain C exports only. */
