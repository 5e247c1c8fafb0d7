/* The utility library: plain C exports only. */
