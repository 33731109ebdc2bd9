/* Stands for any other shared object a host has loaded beside the module. */
int other_object_marker = 1;
